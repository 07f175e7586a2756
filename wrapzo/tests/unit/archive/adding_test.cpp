#include "tests/unit/archive/archive_fixture.h"

namespace wrapzo::test {
namespace {

using Adding = ArchiveTest;

TEST_F(Adding, ATreeComesBackWithItsTimesAndAttributesAtAnySize)
{
    constexpr std::size_t block = 0x40000;
    for (const std::size_t size : {block - 1, block, block + 1, 2 * block})
        disk.put("data\\deep\\er\\noise" + std::to_string(size), noise(size));
    disk.put("data\\same", std::string(3 * block, 'x'));
    disk.put_folder("data\\vacant");
    disk.find("data\\a.txt")->attributes = 0x23;
    disk.find("data\\a.txt")->times.written = 1234567;

    for (const unsigned long compression : {BV_COMPRESSION_STORED, BV_COMPRESSION_DEFLATE}) {
        pack("data", compression);
        EXPECT_EQ(owner.done(), owner.total());
        ASSERT_EQ(extract(path, BV_EXTRACT_OVERWRITE), S_OK);
        EXPECT_TRUE(disk.tree("out") == data_tree());
        EXPECT_EQ(disk.find("out\\data\\a.txt")->attributes, 0x23U);
        EXPECT_EQ(disk.find("out\\data\\a.txt")->times.created, 1234567U);
        owner.SetEntry(L"", 0, 0);
    }
}

TEST_F(Adding, PathsAndPatternsNameTheirEntries)
{
    const struct {
        const char* what;
        unsigned long flags;
        const char* store_as;
        HRESULT result;
        Names names;
    } cases[] = {
        {"data\\sub", 0, nullptr, S_OK, {"sub\\", "sub\\a.txt"}},
        {"data\\sub\\", 0, nullptr, S_OK, {"a.txt"}},
        {"data\\b.bin", 0, "else\\where", S_OK, {"else\\where\\b.bin"}},
        {"data", 0, "elsewhere", S_OK, {}},
        {"data\\*.*", 0, nullptr, S_OK, {"a.txt", "b.bin", "z.nil"}},
        {"data\\*.TXT", BV_ADD_SUBFOLDERS, nullptr, S_OK, {"a.txt"}},
        {"data\\s*", BV_ADD_SUBFOLDERS, nullptr, S_OK, {"sub\\", "sub\\a.txt"}},
        {"data\\*a.txt", 0, nullptr, S_OK, {}},
        {"data\\?.txt", 0, nullptr, S_FALSE, {}},
        {"data\\*", 0, nullptr, BV_E_BUFFER_TOO_SMALL, {}},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.what);
        long count = -1;
        archive.Open(path, BV_ARCHIVE_CREATE, nullptr);
        archive.GetCountAddEntry(row.what, count, row.flags);
        EXPECT_EQ(archive.AddEntryToArchive(row.what, 1, 6, row.flags, row.store_as), row.result);
        EXPECT_EQ(archive.Close(), S_OK);
        EXPECT_EQ(names(), row.names);
        EXPECT_TRUE(row.store_as || count >= std::ssize(row.names));
    }
    EXPECT_EQ(disk.content(path).size(), 56U);
}

TEST_F(Adding, TheOwnerHearsOfEachStep)
{
    pack("data\\sub");
    EXPECT_EQ(
        owner.notes,
        (Notes{{0x0AAAAAAE, "data\\sub"}, {0x0AAAAAA1, "sub\\a.txt"}, {0, "sub\\a.txt"}, {0x0AAAAAAF, "sub\\a.txt"}}));
}

TEST_F(Adding, DoubleByteNamesArePaddedAndNeverSplit)
{
    disk.use_double_bytes();
    const std::string name = "\x83\\\x83"
                             "a.t";
    disk.put("data\\" + name, "kana");
    pack(("data\\" + name).c_str());

    EXPECT_EQ(disk.content(path).substr(56, 20), std::string("\6\0\0\0\0\0\0\0\\\x83"
                                                             "a\x83.\0t\0\0\0\0\0",
                                                             20));
    EXPECT_EQ(unpacked(), (Tree{{name, "kana"}}));
    EXPECT_EQ(shortened(name, 3), name.substr(0, 2));
}

TEST_F(Adding, AppendedEntriesComeFirstAndReplaceAsTheOwnerSays)
{
    const struct {
        unsigned long flags;
        std::deque<HRESULT> answers;
        HRESULT result;
        std::size_t questions;
        Names names;
        const char* replaced;
    } cases[] = {
        {0, {BV_ANSWER_NO, BV_ANSWER_YES}, S_OK, 2, {"b.bin", "c.new", "a.txt", "z.nil"}, "b.bin"},
        {0, {BV_ANSWER_NO_TO_ALL}, S_OK, 1, {"c.new", "a.txt", "b.bin", "z.nil"}, "c.new"},
        {0, {BV_ANSWER_YES_TO_ALL}, S_OK, 1, {"A.TXT", "b.bin", "c.new", "z.nil"}, "b.bin"},
        {0, {}, S_OK, 2, {"A.TXT", "b.bin", "c.new", "z.nil"}, "A.TXT"},
        {BV_ADD_REPLACE, {}, S_OK, 0, {"A.TXT", "b.bin", "c.new", "z.nil"}, "A.TXT"},
        {0, {BV_E_CANCELLED}, BV_E_CANCELLED, 1, {"a.txt", "b.bin", "z.nil"}, nullptr},
    };
    for (const char* name : {"new\\A.TXT", "new\\b.bin", "new\\c.new"})
        disk.put(name, "new");
    for (const auto& row : cases) {
        pack("data\\*.*");
        owner.answers = row.answers;
        owner.questions.clear();
        EXPECT_EQ(with_archive(BV_ARCHIVE_APPEND, [&] { return add("new\\*.*", row.flags); }), row.result);
        EXPECT_EQ(owner.questions.size(), row.questions);
        EXPECT_EQ(names(), row.names);
        EXPECT_EQ(unpacked()[row.replaced ? row.replaced : "a.txt"],
                  row.replaced ? "new" : disk.content("data\\a.txt"));
    }
}

TEST_F(Adding, AFailedEntryIsLeftOutOfAnArchiveThatStaysReadable)
{
    disk.put("big", noise(600'000));
    archive.Open(path, BV_ARCHIVE_CREATE, &owner);
    EXPECT_EQ(add("data\\a.txt"), S_OK);
    EXPECT_EQ(add("big", 0, 7), E_NOTIMPL);
    owner.blocks_before_cancel = 0;
    EXPECT_EQ(add("big"), BV_E_CANCELLED);
    disk.operations_before_failure = 2;
    EXPECT_EQ(add("big", 0, BV_COMPRESSION_STORED), BV_E_FILE_WRITE);
    EXPECT_EQ(archive.Close(), S_OK);
    EXPECT_EQ(unpacked(), (Tree{{"a.txt", disk.content("data\\a.txt")}}));
}

TEST_F(Adding, AnAppendThatFailsHalfwayLosesNoEntryAndCanBeGivenUp)
{
    pack("data\\*.*");
    const Tree old_entries = unpacked();
    for (const char* name : {"new\\a.txt", "new\\b.bin"})
        disk.put(name, "new");
    const MemoryDisk before = disk;
    const auto cancel_at_second_file = [&](CArchive2& updater) {
        disk = before;
        updater.Open(path, BV_ARCHIVE_APPEND, &owner);
        owner.blocks_before_cancel = 0; // an add sees the cancel at the next block
        EXPECT_EQ(updater.AddEntryToArchive("new\\*.*", 1, 6, BV_ADD_REPLACE, nullptr), BV_E_CANCELLED);
    };

    cancel_at_second_file(archive);
    EXPECT_EQ(archive.Close(), S_OK);
    Tree expected = old_entries;
    expected["a.txt"] = "new";
    EXPECT_EQ(unpacked(), expected);

    cancel_at_second_file(*std::make_unique<CArchive2>());
    EXPECT_EQ(disk.tree("C:\\"), before.tree("C:\\"));
}

TEST_F(Adding, SpaceIsTheFreeSpaceAndOnFatAlsoTheLargestFile)
{
    const struct {
        const char* file_system;
        std::uint64_t free_kilobytes, bytes;
        HRESULT lacking;
    } cases[] = {{"NTFS", 100, 102'400 + 1023, 0}, {"NTFS", 100, 102'400 + 1024, 1},  {"NTFS", 1 << 23, 5ULL << 30, 0},
                 {"FAT", 1 << 20, 1 << 20, 0},     {"fat32", 1 << 23, 5ULL << 30, 1}, {"FAT32", 100, 1 << 20, 1}};
    archive.Open(path, BV_ARCHIVE_CREATE, &owner);
    for (const auto& row : cases) {
        disk.file_system = row.file_system;
        disk.free_kilobytes = row.free_kilobytes;
        disk.put("big").blank_size = row.bytes;
        EXPECT_EQ(archive.IsSpaceForAddEntry("big", 0), row.lacking) << row.file_system << ' ' << row.bytes;
    }
    EXPECT_EQ(add("big"), BV_E_NO_SPACE);
    EXPECT_EQ(owner.errors, (Notes{{0xAAAAAAA8, "AddEntryToArchive"}}));
}

} // namespace
} // namespace wrapzo::test
