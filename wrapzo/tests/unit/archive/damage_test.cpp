#include "tests/unit/archive/archive_fixture.h"

#include "archive/source.h"

namespace wrapzo::test {
namespace {

class Damage : public ArchiveTest {
protected:
    // Rewrites the archive of one entry so that its header, its directory record and the end record agree on a lie.
    static void forge(const std::function<void(CentralDirectoryRecord&, EndOfCentralDirectoryRecord&)>& change,
                      const char* file = path)
    {
        ArchiveSource source{file, platform::File(file, platform::Access::read)};
        ASSERT_TRUE(source.load());
        Bytes& bytes = disk.find(file)->bytes;
        CentralDirectoryRecord& entry = source.entries.at(0);
        EndOfCentralDirectoryRecord& end = source.end;
        const Bytes stub(bytes.begin(), bytes.begin() + end.base);
        const Bytes data(bytes.begin() + end.base + entry.data_offset(), bytes.begin() + end.directory_position());
        change(entry, end);
        const Bytes directory = encode_directory(source.entries);
        end.directory_offset = entry.header_size() + data.size();
        end.directory_size = directory.size();
        bytes = stub;
        for (const Bytes& part : {encode_local_header(entry), data, directory, encode_end_record(end)})
            bytes.insert(bytes.end(), part.begin(), part.end());
    }
};

TEST_F(Damage, NamesThatCouldLeaveTheDestinationWriteNothing)
{
    const std::wstring refused[] = {L"..\\x",
                                    L"a\\..\\..\\x",
                                    L"../x",
                                    L"a/../../x",
                                    L"\\x",
                                    L"/x",
                                    L"C:\\x",
                                    L"x:stream",
                                    L".. \\x",
                                    L"...\\x",
                                    L"a\\\\x",
                                    L"",
                                    L"nul",
                                    L"a\\Com1.txt",
                                    L"CON .x\\y",
                                    L"lpt\u00B9",
                                    L"\uFF0E\uFF0E\uFF3Cx",
                                    std::wstring(260, L'n'),
                                    std::wstring(253, L'n')};
    for (const std::wstring& name : refused) {
        for (const std::uint32_t attributes : {0x20, 0x10}) {
            SCOPED_TRACE(platform::narrow(name));
            pack("data\\a.txt");
            forge([&](CentralDirectoryRecord& entry, EndOfCentralDirectoryRecord&) {
                entry.stored_name = name;
                entry.attributes = attributes;
            });
            const Tree before = disk.tree("C:\\");
            EXPECT_EQ(extract(), BV_E_FILE_NAME);
            EXPECT_EQ(owner.last_error(), 0xAAAAAAA0);
            EXPECT_EQ(extract(path, BV_EXTRACT_FLAT), attributes == 0x10 ? S_OK : BV_E_FILE_NAME);
            EXPECT_TRUE(disk.tree("C:\\") == before);
        }
    }
    for (const std::string& name :
         Names{"..a\\b..c", "a/b", "console", "com10.txt", ".profile", std::string(252, 'n')}) {
        pack("data\\a.txt");
        forge([&](CentralDirectoryRecord& entry, EndOfCentralDirectoryRecord&) { entry.set_name(name); });
        EXPECT_EQ(extract(), S_OK) << name;
        EXPECT_EQ(disk.content("out\\" + name), disk.content("data\\a.txt"));
    }
}

TEST_F(Damage, AVolumeNameCannotLeadElsewhereEither)
{
    pack("data\\b.bin");
    join("package.exe");
    forge([](CentralDirectoryRecord&, EndOfCentralDirectoryRecord& end) { end.volume_name = "C:\\x\\../away.ach"; },
          "package.exe");
    const Tree before = disk.tree("C:\\");

    EXPECT_EQ(
        with_archive(BV_ARCHIVE_PACKAGE, [&] { return archive.SplitSEA("out", 0); }, "package.exe"), BV_E_FILE_NAME);
    EXPECT_EQ(split(2000, "package.exe"), BV_E_FILE_NAME);
    EXPECT_TRUE(disk.tree("C:\\") == before);

    forge([](CentralDirectoryRecord&, EndOfCentralDirectoryRecord& end) { end.volume_count = 2; }, "package.exe");
    disk.put("away2.ach", "not a volume");
    EXPECT_EQ(with_archive(BV_ARCHIVE_VOLUMES, [&] { return archive.MergeArchive(0); }, "package.exe"), BV_E_FILE_NAME);
    EXPECT_EQ(extract("package.exe"), BV_E_FILE_NAME);
    EXPECT_TRUE(disk.find("away2.ach"));
}

TEST_F(Damage, FalseSizesAndCountsEndInAnError)
{
    const struct {
        unsigned long compression;
        void (*change)(CentralDirectoryRecord&, EndOfCentralDirectoryRecord&);
        HRESULT result;
        unsigned long error;
    } cases[] = {
        {0, [](CentralDirectoryRecord& entry, EndOfCentralDirectoryRecord&) { ++entry.size; }, BV_E_FILE_READ,
         0xAAAAAAAA},
        {1, [](CentralDirectoryRecord& entry, EndOfCentralDirectoryRecord&) { entry.stored_size -= 2; }, BV_E_FILE_READ,
         0xAAAAAAAA},
        {1, [](CentralDirectoryRecord& entry, EndOfCentralDirectoryRecord&) { entry.stored_size = UINT64_MAX; },
         BV_E_FILE_READ, 0xAAAAAAAA},
        {1, [](CentralDirectoryRecord& entry, EndOfCentralDirectoryRecord&) { entry.offset = UINT64_MAX - 20; },
         BV_E_FILE_READ, 0xAAAAAAAA},
        {1, [](CentralDirectoryRecord& entry, EndOfCentralDirectoryRecord&) { entry.size = 100; }, BV_E_FILE_CORRUPT,
         0xAAAAAAAF},
        {1, [](CentralDirectoryRecord& entry, EndOfCentralDirectoryRecord&) { entry.size = UINT64_MAX; }, BV_E_NO_SPACE,
         0xAAAAAAA8},
        {1, [](CentralDirectoryRecord& entry, EndOfCentralDirectoryRecord&) { ++entry.content_crc; }, BV_E_FILE_CORRUPT,
         0xAAAAAAAF},
        {1, [](CentralDirectoryRecord& entry, EndOfCentralDirectoryRecord&) { ++entry.stored_crc; }, BV_E_FILE_CORRUPT,
         0xAAAAAAAF},
        {1, [](CentralDirectoryRecord& entry, EndOfCentralDirectoryRecord&) { entry.compression = 2; }, E_NOTIMPL, 0},
        {1, [](CentralDirectoryRecord&, EndOfCentralDirectoryRecord& end) { ++end.entry_count; }, BV_E_NOT_AN_ARCHIVE,
         0xAAAAAAA5},
        {1, [](CentralDirectoryRecord&, EndOfCentralDirectoryRecord& end) { end.volume_count = UINT32_MAX; },
         BV_E_FILE_CORRUPT, 0xAAAAAAAD},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(&row - cases);
        pack("data\\a.txt", row.compression);
        forge(row.change);
        owner.errors.clear();
        EXPECT_EQ(extract(), row.result);
        EXPECT_EQ(owner.last_error(), row.error);
    }
    pack("data\\a.txt");
    forge([](CentralDirectoryRecord& entry, EndOfCentralDirectoryRecord&) { entry.size = 100; });
    extract();
    EXPECT_LE(disk.content("out\\a.txt").size(), 100U);
}

TEST_F(Damage, NoFlippedByteAndNoCutPassesForASuccessWithOtherFiles)
{
    disk.put("data\\b.bin", "short");
    pack();
    const std::string whole = disk.content(path);
    const Tree expected = data_tree();
    const MemoryDisk clean = disk;
    for (std::size_t position = 0; position < whole.size(); ++position) {
        disk = clean;
        disk.find(path)->bytes[position] ^= 1 << position % 8;
        EXPECT_TRUE(FAILED(extract()) || disk.tree("out") == expected) << position;
        disk.put(path, whole.substr(0, position));
        EXPECT_EQ(extract(), BV_E_NOT_AN_ARCHIVE) << position;
    }
}

TEST_F(Damage, TheEndRecordIsSought4000BytesBackButNotInsideAnEntry)
{
    pack();
    const std::string whole = disk.content(path);
    disk.put(path, whole + std::string(4000, 'x'));
    EXPECT_EQ(extract(), S_OK);
    disk.put(path, whole + std::string(4001, 'x'));
    EXPECT_EQ(extract(), BV_E_NOT_AN_ARCHIVE);

    disk.put("inner.ach", whole);
    pack("inner.ach", BV_COMPRESSION_STORED);
    disk.find(path)->bytes.resize(disk.content(path).size() - 10);
    EXPECT_EQ(extract(), BV_E_NOT_AN_ARCHIVE);
}

} // namespace
} // namespace wrapzo::test
