#include "tests/unit/archive/archive_fixture.h"

#include "archive/source.h"

namespace wrapzo::test {
namespace {

class Rewriting : public ArchiveTest {
protected:
    HRESULT remove(const char* pattern, const char* file = path)
    {
        return with_archive(BV_ARCHIVE_DELETE, [&] { return archive.DeleteEntryFromArchive(pattern, 0); }, file);
    }

    HRESULT merge(const char* file = path)
    {
        return with_archive(BV_ARCHIVE_VOLUMES, [&] { return archive.MergeArchive(0); }, file);
    }

    // Lets each disk operation of an update fail in turn, and then cancels at each of its blocks.
    void expect_all_or_nothing(const char* file, const std::function<HRESULT()>& update)
    {
        const MemoryDisk before = disk;
        const Tree old_entries = unpacked(file);
        ASSERT_EQ(update(), S_OK);
        const Tree new_entries = unpacked(file);
        for (long* const countdown : {&disk.operations_before_failure, &owner.blocks_before_cancel}) {
            for (long step = 0;; ++step) {
                disk = before;
                *countdown = step;
                const HRESULT result = update();
                owner.Check();
                if (std::exchange(*countdown, -1) >= 0)
                    break;
                EXPECT_TRUE(unpacked(file) == (FAILED(result) ? old_entries : new_entries)) << step;
                EXPECT_FALSE(disk.find(std::string("~") + file)) << step;
            }
        }
    }
};

TEST_F(Rewriting, DeletingKeepsAllOtherEntriesAndTheExtractor)
{
    pack();
    join("package.exe");
    disk.find("package.exe")->times.written = 77;
    Tree expected = data_tree();

    EXPECT_EQ(remove("a.txt", "package.exe"), S_OK);
    expected.erase("data\\a.txt");
    EXPECT_EQ(unpacked("package.exe"), expected);
    EXPECT_TRUE(disk.content("package.exe").starts_with(disk.content("stub.exe")));
    EXPECT_EQ(disk.find("package.exe")->times.written, 77U);

    EXPECT_EQ(remove("*.*"), S_OK);
    EXPECT_EQ(disk.content(path).size(), 56U);
}

TEST_F(Rewriting, WithoutAChangeCloseAnswersOne)
{
    pack();
    const Tree before = disk.tree("C:\\");
    archive.Open(path, BV_ARCHIVE_DELETE, nullptr);
    archive.DeleteEntryFromArchive("*.txt", 0);
    EXPECT_TRUE(archive.IsDeleteRequested());
    EXPECT_TRUE(archive.GetEntryDeleteStatus(4));
    EXPECT_FALSE(archive.GetEntryDeleteStatus(5));
    archive.AbortDeletionProcess();
    EXPECT_EQ(archive.Close(), S_FALSE);

    EXPECT_EQ(remove("*.none"), S_FALSE);
    EXPECT_EQ(with_archive(BV_ARCHIVE_APPEND, [] { return S_OK; }), S_FALSE);
    EXPECT_EQ(merge(), E_FAIL);
    EXPECT_EQ(split(0), E_INVALIDARG);
    EXPECT_EQ(split(100'000), E_INVALIDARG);
    EXPECT_EQ(disk.tree("C:\\"), before);
}

TEST_F(Rewriting, VolumesOfAnySizeExtractAndMergeToTheSameBytes)
{
    disk.put("data\\b.bin", noise(700));
    pack();
    const std::string whole = disk.content(path);
    const Tree expected = data_tree();
    for (std::size_t limit = 70; limit < 1200; limit += 7) {
        SCOPED_TRACE(limit);
        ASSERT_EQ(split(limit), S_OK);
        constexpr std::size_t directory_and_end = 6 * 84 + 2 * 58 + 56 + 2 * 8;
        EXPECT_EQ(disk.content(path).size(), std::max(limit, directory_and_end));
        EXPECT_LE(disk.content("pack2.ach").size(), limit);
        EXPECT_EQ(unpacked(), expected);
        ASSERT_EQ(merge(), S_OK);
        EXPECT_EQ(disk.content(path), whole);
        EXPECT_FALSE(disk.find("pack2.ach"));
    }
}

TEST_F(Rewriting, AMissingOrShortVolumeStopsExtractionAndMerge)
{
    pack();
    split(2000);
    disk.find("pack3.ach")->bytes.pop_back();
    EXPECT_TRUE(FAILED(extract()));
    EXPECT_EQ(merge(), BV_E_FILE_READ);
    platform::remove_file("pack3.ach");
    EXPECT_EQ(extract(), BV_E_FILE_CORRUPT);
    EXPECT_EQ(owner.errors.back(), (Notes::value_type{0xAAAAAAAD, "ValidateMultiVolume|C:\\pack3.ach"}));
    EXPECT_EQ(merge(), BV_E_FILE_CREATE);
    EXPECT_TRUE(disk.find("pack2.ach"));
}

TEST_F(Rewriting, APackageComesApartIntoWhatItWasMadeOf)
{
    pack();
    const auto take_apart = [&](const char* file) {
        return with_archive(BV_ARCHIVE_PACKAGE, [&] { return archive.SplitSEA("out", 0); }, file);
    };
    EXPECT_EQ(join("package.exe"), S_OK);
    EXPECT_EQ(join("again.exe", "package.exe"), E_FAIL);
    EXPECT_EQ(take_apart(path), BV_E_FILE_OPEN);
    EXPECT_EQ(take_apart("package.exe"), S_OK);
    EXPECT_EQ(disk.tree("out"), (Tree{{"Seastub.exe", disk.content("stub.exe")}, {"pack.ach", disk.content(path)}}));

    disk.put("out\\pack.ach", "mine");
    owner.answers = {BV_ANSWER_YES, BV_ANSWER_NO};
    EXPECT_EQ(take_apart("package.exe"), S_OK);
    EXPECT_EQ(disk.content("out\\pack.ach"), "mine");
}

TEST_F(Rewriting, ThePackagesVolumesAreNamedAfterItsArchive)
{
    pack();
    disk.put_folder("first");
    join("first\\package.exe");
    EXPECT_EQ(split(3000, "first\\package.exe"), S_OK);
    EXPECT_EQ(disk.content("first\\package.exe").size(), 3000U);
    EXPECT_TRUE(disk.find("first\\pack2.ach"));
    EXPECT_EQ(unpacked("first\\package.exe"), data_tree());

    split(2000);
    disk.put("renamed.ach", disk.content(path));
    disk.put("second\\pack3.ach", disk.content("pack3.ach")).times.written = 77;
    EXPECT_EQ(join("second\\package.exe", "renamed.ach"), S_OK);
    EXPECT_EQ(unpacked("second\\package.exe"), data_tree());
    EXPECT_EQ(disk.find("second\\pack3.ach")->times.written, 77U);
}

TEST_F(Rewriting, ACommentIsReplacedInPlace)
{
    pack();
    char comment[1024];
    EXPECT_EQ(archive.Annotate(path, std::string(2000, 'c').c_str()), S_OK);
    archive.Open(path, BV_ARCHIVE_READ, nullptr);
    EXPECT_EQ(archive.GetVolumeComment(comment, 1023), BV_E_BUFFER_TOO_SMALL);
    EXPECT_EQ(archive.GetVolumeComment(comment, 1024), S_OK);
    EXPECT_EQ(comment, std::string(1023, 'c'));
    archive.Close();

    EXPECT_EQ(archive.Annotate(path, "short"), S_OK);
    EXPECT_EQ(remove("z.nil"), S_OK);
    archive.Open(path, BV_ARCHIVE_READ, nullptr);
    archive.GetVolumeComment(comment, sizeof comment);
    EXPECT_STREQ(comment, "short");
    EXPECT_EQ(archive.Annotate("stub.exe", ""), BV_E_NOT_AN_ARCHIVE);
}

TEST_F(Rewriting, OneFieldOfTheEndRecordIsReplacedInPlace)
{
    constexpr std::size_t directory_size_field = 20;
    pack();
    const std::size_t record = disk.content(path).size() - end_record_bytes;
    archive.Annotate(path, "a long comment");
    archive.Annotate(path, "short");
    const std::string expected = disk.content(path).replace(record + directory_size_field, 8, "\1\2\3\4\5\6\7\10");

    platform::File file(path, platform::Access::update);
    EXPECT_EQ(UpdateEndOfCentralDir(file, 49, 0), E_INVALIDARG);
    EXPECT_EQ(UpdateEndOfCentralDir(file, directory_size_field, 0x0807060504030201), S_OK);
    EXPECT_EQ(disk.content(path), expected);
    platform::File other("stub.exe", platform::Access::update);
    EXPECT_EQ(UpdateEndOfCentralDir(other, directory_size_field, 0), BV_E_NOT_AN_ARCHIVE);
}

TEST_F(Rewriting, AFailureOrCancelAtAnyPointLeavesTheOldArchiveWhole)
{
    constexpr const char* file = "package.exe";
    pack();
    join(file);
    disk.put("more", noise(900, 3));
    const std::function<HRESULT()> updates[] = {
        [&] { return with_archive(BV_ARCHIVE_APPEND, [&] { return add("more"); }, file); },
        [&] { return remove("a.txt", file); },
        [&] { return archive.Annotate(file, "a comment that makes the file grow"); },
        [&] { return split(2500, file); },
        [&] { return merge(file); },
    };
    for (const auto& update : updates) {
        SCOPED_TRACE(&update - updates);
        expect_all_or_nothing(file, update);
    }
}

TEST_F(Rewriting, AReadOnlyArchiveCannotBeReplacedAndSaysSo)
{
    pack();
    disk.find(path)->attributes = 1;
    const Tree before = disk.tree("C:\\");
    EXPECT_EQ(remove("a.txt"), BV_E_FILE_CREATE);
    EXPECT_EQ(disk.tree("C:\\"), before);
}

} // namespace
} // namespace wrapzo::test
