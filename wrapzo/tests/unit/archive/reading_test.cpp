#include "tests/unit/archive/archive_fixture.h"

#include <thread>

#include <zlib.h>

namespace wrapzo::test {
namespace {

using Reading = ArchiveTest;

TEST_F(Reading, OpenSaysWhatIsWrong)
{
    pack();
    disk.put("split.ach", disk.content(path));
    split(3000, "split.ach");
    const struct {
        const char* file;
        unsigned long mode;
        HRESULT result;
        unsigned long error;
    } cases[] = {
        {"none.ach", BV_ARCHIVE_READ, BV_E_ARCHIVE_MISSING, 0xAAAAAAAE},
        {"none.ach", BV_ARCHIVE_APPEND, BV_E_FILE_CREATE, 0xAAAAAAA4},
        {"none\\new.ach", BV_ARCHIVE_CREATE, BV_E_FILE_CREATE, 0xAAAAAAA2},
        {"stub.exe", BV_ARCHIVE_READ, BV_E_NOT_AN_ARCHIVE, 0xAAAAAAA5},
        {"split.ach", BV_ARCHIVE_DELETE, BV_E_NOT_AN_ARCHIVE, 0xAAAAAAA1},
        {path, 6, E_NOTIMPL, 0xAAAAAAA1},
    };
    for (const auto& row : cases) {
        EXPECT_EQ(archive.Open(row.file, row.mode, &owner), row.result) << row.file;
        EXPECT_EQ(owner.last_error(), row.error) << row.file;
        EXPECT_EQ(archive.GetArchiveCount(), -1);
        EXPECT_EQ(archive.ExtractAll("out", 0), E_FAIL);
    }
}

TEST_F(Reading, GettersAnswerOneByIndexAndZeroByName)
{
    pack();
    archive.Open(path, BV_ARCHIVE_READ, nullptr);
    long long size = 0, stored = 0;
    int number = 0;
    FILETIME time{};

    EXPECT_EQ(archive.GetArchiveCount(), 6);
    EXPECT_EQ(archive.GetEntryUncompressedSize(1, size), 1);
    EXPECT_EQ(size, 3000);
    EXPECT_EQ(archive.GetEntryCompressedSize("DATA\\A.txt", stored), 0);
    EXPECT_EQ(archive.GetEntryCRC32(1, number), 1);
    const std::size_t data_offset = 64 + 2 * 5 + 64 + 2 * 10;
    EXPECT_EQ(static_cast<std::uint32_t>(number), crc32(0, &disk.find(path)->bytes[data_offset], stored));
    EXPECT_EQ(archive.GetEntryFileTime("data\\", time), 0);
    EXPECT_EQ(time.dwLowDateTime, 1U);
    EXPECT_EQ(archive.GetEntryFileAttributes(6, number), 0);
    EXPECT_EQ(archive.GetEntryCompressionType("a.txt", number), 1);
    EXPECT_FALSE(archive.IsEntryInArchive("a.txt"));
    EXPECT_TRUE(archive.IsEntryInArchive("data\\Sub\\"));
    EXPECT_EQ(archive.GetSizeExtractAll(size), S_OK);
    EXPECT_EQ(size, 8005);
    EXPECT_EQ(archive.GetSizeExtractEntry(6, nullptr, size, 0), S_FALSE);
}

TEST_F(Reading, PatternsAndRangesSelectWhatIsExtracted)
{
    pack();
    archive.Open(path, BV_ARCHIVE_READ, &owner);
    const auto files_of = [](const char* folder) {
        Names found;
        for (const auto& [name, content] : disk.tree(folder))
            found.push_back(name);
        return found;
    };
    for (const char* folder : {"exact", "prefix", "range"})
        disk.put_folder(folder);
    int two = 2;

    EXPECT_EQ(archive.ExtractEntry("A.TXT", "exact", 0), S_OK);
    EXPECT_EQ(files_of("exact"), (Names{"data\\", "data\\a.txt"}));
    EXPECT_EQ(archive.ExtractEntry("data\\sub*", "prefix", BV_EXTRACT_FLAT), S_OK);
    EXPECT_EQ(disk.tree("prefix"), (Tree{{"a.txt", "below"}}));
    EXPECT_EQ(archive.ExtractEntry(1, &two, "range", BV_EXTRACT_FLAT), 1);
    EXPECT_EQ(files_of("range"), (Names{"a.txt", "b.bin"}));
    EXPECT_EQ(archive.ExtractEntry("*.none", "out", 0), 1);
    EXPECT_EQ(archive.ExtractEntry("*", "out", 0), BV_E_BUFFER_TOO_SMALL);
    EXPECT_EQ(archive.ExtractEntry("*.*", "nowhere", 0), BV_E_NO_SPACE);
    EXPECT_EQ(archive.ExtractAll("nowhere", 0), BV_E_NO_SPACE);
    disk.free_kilobytes = 3;
    EXPECT_EQ(archive.ExtractEntry(2, nullptr, "out", 0), BV_E_NO_SPACE);
    owner.blocks_before_cancel = 0;
    EXPECT_EQ(archive.ExtractEntry("*.txt", "out", 0), BV_E_CANCELLED);
    disk.put("blocked\\data");
    EXPECT_EQ(archive.ExtractEntry(0, nullptr, "blocked", 0), BV_E_FILE_CREATE);
}

TEST_F(Reading, TheTwoQuestionsKeepTheirOwnAnswersUntilClose)
{
    pack();
    for (const char* name : {"a.txt", "b.bin", "sub\\a.txt", "z.nil"})
        disk.put(std::string("out\\data\\") + name, "mine");
    disk.find("out\\data\\b.bin")->attributes = disk.find("out\\data\\z.nil")->attributes = 1;

    owner.answers = {BV_ANSWER_NO_TO_ALL, BV_ANSWER_YES_TO_ALL};
    EXPECT_EQ(extract(), S_OK);
    EXPECT_EQ(owner.questions, (Notes{{0x0AAAAAA4, "data\\a.txt"}, {0x0AAAAAA9, "data\\b.bin"}}));
    EXPECT_EQ(disk.content("out\\data\\sub\\a.txt"), "mine");
    EXPECT_EQ(disk.content("out\\data\\z.nil"), "");

    owner.answers = {BV_E_CANCELLED};
    EXPECT_EQ(extract(), BV_E_CANCELLED);
    EXPECT_EQ(disk.content("out\\data\\a.txt"), "mine");
    EXPECT_EQ(extract(), S_OK);
    EXPECT_EQ(disk.tree("out"), data_tree());
}

TEST_F(Reading, ValidationTellsIntactFromAltered)
{
    pack();
    disk.find(path)->bytes[2000] ^= 1;
    archive.Open(path, BV_ARCHIVE_READ, &owner);
    EXPECT_EQ(archive.ValidateEntry("a.txt"), S_OK);
    EXPECT_EQ(archive.ValidateEntry("*.txt"), 1);
    EXPECT_EQ(archive.ValidateEntry(1), S_OK);
    EXPECT_EQ(archive.ValidateEntry(2), BV_E_FILE_CORRUPT);
    EXPECT_EQ(archive.ValidateEntry("*.*"), BV_E_FILE_CORRUPT);
    EXPECT_EQ(archive.ValidateEntry(6), E_INVALIDARG);
    archive.Open(path, BV_ARCHIVE_VOLUMES, &owner);
    EXPECT_EQ(archive.ValidateEntry(1), E_FAIL);
}

TEST(ArchiveProgress, OnlyItsOwnResumeEndsAPause)
{
    CBvArchiveProgress progress;
    CBvArchiveProgress other;
    progress.Resume(0);
    progress.SetState(BV_E_PAUSED);
    HRESULT seen = 0;
    std::thread worker([&] { seen = progress.Check(); });
    other.Resume(0);
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    progress.Resume(BV_E_CANCELLED);
    worker.join();
    EXPECT_EQ(seen, BV_E_CANCELLED);
    EXPECT_EQ(progress.Check(), 0);
}

} // namespace
} // namespace wrapzo::test
