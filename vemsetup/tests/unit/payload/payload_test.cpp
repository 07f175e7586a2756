#include "payload/payload.h"

#include "payload/bitmap_file.h"
#include "payload/plan.h"
#include "tests/support/containers.h"

#include <gmock/gmock.h>

#include <random>

namespace vemsetup {
namespace {

// The fields of the only directory record of a payload.
enum Field { offset = 0, length = 4, crc = 12, stored_size = 16, size = 20, method = 36, name_length = 38 };

std::size_t record_of(const Blob& payload)
{
    return ByteReader(Bytes(payload).subspan(26)).u32();
}

std::string random_text(std::size_t size, int alphabet)
{
    std::minstd_rand random;
    std::string text(size, '\0');
    for (char& c : text)
        c = static_cast<char>(random() % alphabet);
    return text;
}

bool validates(const Blob& bytes)
{
    return validate_payload(PayloadLoad(bytes).value(), 2, [](auto, auto) {});
}

std::vector<TestEntry> directives()
{
    return {text_entry(2, "?CopyFirst", "10"), text_entry(2, "?CopyLast", "11"), text_entry(2, "?MakeFolders", "20"),
            text_entry(2, "?MakeLinks", "21")};
}

TEST(Payload, FindsEntriesByGroupAndNameInAnyCase)
{
    const Blob bytes = make_payload({text_entry(0, "?Date", " 12 May"),
                                     {1, "a", "one", Method::deflated, 77},
                                     {2, "A", ""},
                                     text_entry(1, "?Word", "x1")});
    const Payload payload = PayloadLoad(bytes).value();

    EXPECT_EQ(PayloadFind(payload, any_group, "A"), 1);
    EXPECT_EQ(PayloadFind(payload, 2, "a"), 2);
    EXPECT_EQ(PayloadFind(payload, 0, "a"), no_entry);
    EXPECT_EQ(PayloadCountInGroup(payload, 1), 2);
    EXPECT_EQ(PayloadCountInGroup(payload, any_group), 4);
    EXPECT_EQ(PayloadIndexInGroup(payload, 1, 1), 3);
    EXPECT_EQ(PayloadIndexInGroup(payload, 1, 2), no_entry);
    EXPECT_EQ(PayloadEntryInfo(payload, 1)->time, 77u);
    EXPECT_FALSE(PayloadEntryInfo(payload, 4));
    EXPECT_FALSE(PayloadDataPointer(payload, 1));
    EXPECT_FALSE(PayloadDataPointer(payload, no_entry));
    EXPECT_EQ(payload_number(payload, 0, "?date"), 12u);
    EXPECT_FALSE(payload_number(payload, 1, "?Word"));
    EXPECT_EQ(PayloadReadEntry(payload, 1, Terminator::nul)->bytes, (Blob{'o', 'n', 'e', 0}));
    EXPECT_EQ(PayloadReadEntry(payload, 2, Terminator::nul)->bytes, Blob{0});
}

TEST(Payload, InflatesAcrossPiecesAndWindows)
{
    // Of 256 symbols, 65515 bytes deflate to about one piece; its neighbours make sure that one of them does exactly.
    std::vector<std::size_t> sizes = {0, 1, 65536, 131072, 300001};
    for (std::size_t size = 65505; size < 65535; ++size)
        sizes.push_back(size);
    for (const std::size_t size : sizes) {
        for (const int alphabet : {1, 16, 256}) {
            const std::string data = random_text(size, alphabet);
            const Blob bytes = make_payload({{10, "file", data, Method::deflated}});
            const auto read = PayloadReadEntry(PayloadLoad(bytes).value(), 0);
            ASSERT_TRUE(read && read->crc_matches && as_text(read->bytes) == data) << size << " of " << alphabet;
        }
    }
}

TEST(Payload, RefusesToLoadWhatPointsAstray)
{
    const Blob good = make_payload({text_entry(0, "?Desc", "text")});
    const std::size_t record = record_of(good);
    ASSERT_TRUE(PayloadLoad(good.patched(10, 0, 2)));

    const std::pair<const char*, Blob> cases[] = {
        {"magic", good.patched(9, '?', 1)},
        {"version", good.patched(10, 2, 2)},
        {"total size", good.patched(14, good.size() + 1)},
        {"tiny total size", good.patched(14, 21)},
        {"count", good.patched(22, 2)},
        {"directory offset", good.patched(26, 0xFFFFFFF0)},
        {"directory size", good.patched(30, 1000)},
        {"data offset", good.patched(record + offset, 0xFFFFFFFF)},
        {"record length", good.patched(record + length, 0)},
        {"stored size", good.patched(record + stored_size, good.size())},
        {"name length", good.patched(record + name_length, 7, 2)},
        {"name without NUL", good.patched(good.size() - 1, 'x', 1)},
        {"text without NUL", good.patched(record - 1, 'x', 1)},
        {"cut short", Blob(good.begin(), good.begin() + 16)},
    };
    for (const auto& [what, bytes] : cases)
        EXPECT_FALSE(PayloadLoad(bytes)) << what;
}

TEST(Payload, AnEntryMustGiveExactlyItsSize)
{
    for (const Method kind : {Method::stored, Method::deflated}) {
        const Blob good = make_payload({{10, "file", random_text(70000, 4), kind}});
        const std::size_t record = record_of(good);
        const std::size_t stored = PayloadLoad(good)->entries[0].stored.size();
        for (const Blob& bytes : {good.patched(record + size, 70001), good.patched(record + size, 69999),
                                  good.patched(record + size, 0), good.patched(record + size, 0xFFFFFFFF),
                                  good.patched(record + stored_size, stored - 1), good.patched(record + method, 2, 2)})
            EXPECT_FALSE(PayloadReadEntry(PayloadLoad(bytes).value(), 0));

        const Blob wrong_sum = good.patched(record + crc, 1);
        EXPECT_FALSE(PayloadReadEntry(*PayloadLoad(wrong_sum), 0).value().crc_matches);
        const Blob surplus = good.patched(record + stored_size, stored + 9);
        EXPECT_EQ(PayloadTestEntry(*PayloadLoad(surplus), 0), kind == Method::deflated);
    }
}

TEST(Plan, CopiesGroupByGroupAndRoundsEveryEntryUp)
{
    auto entries = directives();
    entries.insert(
        entries.end(),
        {{11, "late", std::string(32769, 'x')}, text_entry(10, "?Mode", "n"), {10, "empty", ""}, {12, "other", "x"}});
    const Blob bytes = make_payload(entries);
    const Payload payload = PayloadLoad(bytes).value();

    EXPECT_EQ(entries_to_copy(payload, 2), (std::vector{5, 6, 4}));
    EXPECT_EQ(RequiredSpace(payload, 2), 3u * 32768);
    EXPECT_FALSE(RequiredSpace(payload, 3));
}

TEST(Plan, ValidationNoticesDamageInTheContainerAndInAnEntry)
{
    const Blob good = make_payload({{10, "file", "data"}});
    EXPECT_TRUE(validates(good));
    EXPECT_FALSE(validates(good.patched(34, 1)));

    Payload payload = PayloadLoad(good).value();
    payload.entries[0].crc ^= 1;
    EXPECT_FALSE(validate_payload(payload, 2, [](auto, auto) {}));
}

TEST(Plan, ValidationRefusesNamesThatLeaveTheirFolder)
{
    const std::pair<std::string, bool> names[] = {
        {"a\\b..c\\..d", true}, {"..\\x", false}, {"a\\..\\..\\x", false}, {"a/../../x", false}, {"..", false},
        {"\\x", false},         {"/x", false},    {"C:x", false},          {"x:stream", false},  {".. \\x", false},
    };
    for (const auto& [name, safe] : names) {
        for (const TestEntry& entry :
             {TestEntry{11, name, "x"}, text_entry(20, name, ""), text_entry(21, "^desk\\" + name, "a.exe ..\\free"),
              text_entry(21, "^PROG\\link", name), text_entry(0, "?MainEXE", name)}) {
            auto entries = directives();
            entries.push_back(entry);
            EXPECT_EQ(validates(make_payload(entries)), safe) << entry.name << " = " << entry.data;
        }
    }
}

TEST(BitmapFile, ColoursAndPixelsMustFitTheFile)
{
    // 33 by 2 pixels of one bit: two colours, and two rows of eight bytes.
    const Blob good = Blob{'B', 'M'}.zeros(8).u32(62).u32(40).u32(33).u32(2).u16(1).u16(1).zeros(24).zeros(8 + 16);
    EXPECT_EQ(parse_bitmap_file(good).value().pixels.size(), 16u);
    EXPECT_TRUE(parse_bitmap_file(good.patched(22, -2)));

    for (const Blob& bytes : {good.patched(10, 63), good.patched(14, 12), good.patched(14, 0xFFFFFFFF),
                              good.patched(18, 65), good.patched(18, 0), good.patched(22, 0x80000000),
                              good.patched(28, 8, 2), good.patched(30, 4), good.patched(46, 0x40000000), Blob(20)})
        EXPECT_FALSE(parse_bitmap_file(bytes));
}

} // namespace
} // namespace vemsetup
