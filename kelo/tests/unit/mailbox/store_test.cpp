#include "mailbox/box_config.h"
#include "os/directory.h"
#include "tests/unit/mailbox/box_fixture.h"

#include <sys/stat.h>

namespace kelo {
namespace {

using namespace std::string_literals;
using Store = BoxFixture;

StoreResult store(std::string_view index_name, std::string_view text = "text")
{
    NewMessage message({"N0FROM", "Title", "To"});
    message.write(text);
    return message.commit(index_name);
}

TEST_F(Store, WritesItsFilesInTheirFixedLayout)
{
    ASSERT_EQ(store("TO.BRB"), StoreResult::stored);
    EXPECT_EQ(test::read_file("FFFFFFFD.BOX"), "N0FROM\0\0Title                        \0To\0\0\0\0\0\0\0\0text"s);
    EXPECT_EQ(test::read_file("TO.BRB"), "\xFD\xFF\xFF\xFF");

    test::write_file("BOX.CFG", "");
    box_config.password = "secret";
    ASSERT_TRUE(mbx_cfg_save());
    EXPECT_EQ(test::read_file("BOX.CFG"), "\xFD\xFF\xFF\xFF\xEC\0\0\0\x05\0\x01\0secret"s + std::string(78, '\0'));
    struct stat status{};
    stat("BOX.CFG", &status);
    EXPECT_EQ(status.st_mode & ACCESSPERMS, 0600U);
}

// What a kill leaves while messages are stored: drafts with and without their index entries.
TEST_F(Store, AStartRemovesOnlyTheDraftsThatWereNeverConfirmed)
{
    ASSERT_EQ(store("A.BRB"), StoreResult::stored);
    const std::string confirmed = test::read_file(message_file_name(mbx_counter()));
    test::write_file("FFFFFFF0.NEW", confirmed);
    test::write_file("A.BRB", test::read_file("A.BRB") + "\xF0\xFF\xFF\xFF"s);
    test::write_file("FFFFFFF1.NEW", "N0FROM");
    for (const char* foreign : {"FFFFFFF2.BOX", "NOTES.NEW", "fffffff3.NEW", "FFFFFFF4.NEW.BAK"})
        test::write_file(foreign, "keep");

    mbx_init();
    EXPECT_EQ(test::read_file("FFFFFFF0.BOX"), confirmed);
    EXPECT_FALSE(file_status("FFFFFFF0.NEW") || file_status("FFFFFFF1.NEW") || file_status("FFFFFFF1.BOX"));
    for (const char* foreign : {"FFFFFFF2.BOX", "NOTES.NEW", "fffffff3.NEW", "FFFFFFF4.NEW.BAK"})
        EXPECT_EQ(test::read_file(foreign), "keep") << foreign;

    // While an index cannot be read, any draft may be a confirmed message.
    test::write_file("FFFFFFF5.NEW", confirmed);
    dir_make("B.BRB");
    mbx_init();
    EXPECT_EQ(test::read_file("FFFFFFF5.BOX"), confirmed);
}

TEST_F(Store, BoundsWhatItReads)
{
    test::write_file("BOX.CFG", std::string(200, 'x'));
    mbx_init();
    EXPECT_EQ(box_config.password, std::string(80, 'x'));
    EXPECT_EQ(box_config.paclen, 128U);

    test::write_file("00000001.BOX", std::string(47, 'x'));
    test::write_file("00000002.BOX", std::string(48, 'x'));
    EXPECT_FALSE(message_open(1));
    const auto full = message_open(2);
    ASSERT_TRUE(full);
    EXPECT_EQ(full->header.from.size() + full->header.title.size() + full->header.to.size() + full->length, 48U);
}

TEST_F(Store, NeverHandsOutANumberThatIsInUse)
{
    test::write_file("0.BOX", "");
    test::write_file("80000000.BOX", "");
    mbx_init();
    EXPECT_EQ(mbx_counter(), 0x7FFFFFFFU);

    test::write_file("7FFFFFFE.BOX", "somebody's mail");
    store("A.BRB");
    EXPECT_EQ(mbx_counter(), 0x7FFFFFFDU);
    EXPECT_EQ(test::read_file("7FFFFFFE.BOX"), "somebody's mail");

    // The node died between erasing and compacting.
    message_remove(0x7FFFFFFD);
    message_remove(0x7FFFFFFE);
    mbx_init();
    EXPECT_EQ(mbx_counter(), 0x7FFFFFFCU);

    test::write_file("00000000.BOX", "");
    mbx_init();
    EXPECT_GE(mbx_counter(), 0x10000000U);
    EXPECT_LT(mbx_counter(), 0x90000000U);
}

TEST_F(Store, AFailedWriteLosesNoOtherMail)
{
    for (int i = 0; i < 20; ++i)
        store("A.BRB");
    const msg_index before = *index_read("A.BRB");
    message_remove(before.front());

    std::vector<StoreResult> results;
    bool compacted = true;
    {
        const test::FileSizeLimit limit(82);
        results = {store("A.BRB", std::string(100, 'x')), store("A.BRB")};
        const test::FileSizeLimit lower(60);
        compacted = index_compact("A.BRB");
    }
    EXPECT_EQ(results, std::vector(2, StoreResult::not_written));
    EXPECT_FALSE(compacted);
    EXPECT_EQ(index_read("A.BRB"), before);
    EXPECT_TRUE(contains(test::logged(), "Error writing 'A.BRB'"));
    file_remove("KELO.LOG");
    EXPECT_EQ(findall("*").size(), 2 + 1 + 19U);

    EXPECT_EQ(store("A.BRB"), StoreResult::stored);
    EXPECT_TRUE(index_compact("A.BRB"));
    EXPECT_EQ(index_read("A.BRB")->size(), 20U);
    EXPECT_EQ(index_read("A.BRB")->back(), mbx_counter());
}

} // namespace
} // namespace kelo
