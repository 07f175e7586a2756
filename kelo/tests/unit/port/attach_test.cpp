#include "main/startup.h"
#include "runtime/text.h"
#include "tests/unit/port/port_fixture.h"

namespace kelo::test {
namespace {

using Attach = PortTest;

TEST_F(Attach, EveryRowOfTheTablesIsFoundInAnyCase)
{
    EXPECT_EQ(drvtab().devices.size(), 53);
    for (const dev_entry& device : drvtab().devices)
        EXPECT_EQ(dev_find(strlwr(device.name)), &device);
    for (const drv_entry& driver : drvtab().drivers)
        EXPECT_EQ(drv_find(strlwr(driver.key)), &driver);
    EXPECT_EQ(dev_find("ipj")->number, 19);
}

TEST_F(Attach, EchoPortsReturnTheirFramesUntilTheyAreDetached)
{
    static int reloads = 0;
    reloads = 0;
    port_hooks.reload_config = [] { ++reloads; };
    EXPECT_EQ(attach("null echo 3/2"), "ECHO driver attached to NULL logical ports 3 4 OK\n");
    EXPECT_EQ(reloads, 1);
    EXPECT_STREQ(port_text(4), " 1 NULL ECHO");

    const Bytes longest(max_frame_size, 0x55);
    EXPECT_TRUE(port_send(4, longest));
    EXPECT_EQ(received(), (Received{{4, longest}}));
    EXPECT_TRUE(attach("").starts_with("NULL    : ECHO Driver "));
    EXPECT_TRUE(attach("").ends_with(" 328 byte 1 frames\n"));

    EXPECT_EQ(detach("Null"), "Logical port 3 4 detached\n");
    EXPECT_TRUE(port_is_free(3) && port_is_free(4));
    EXPECT_TRUE(detach("null").starts_with("Device 'null' not found or is not used.\n\nDEVICE     T ID STATE\n"));
    EXPECT_EQ(attach("null null"), "null driver attached OK\n");
}

TEST_F(Attach, EchoDropsFramesBeforeThePoolIsEmpty)
{
    attach("null echo 0/1");
    for (unsigned count = 0; count < pool_size; ++count)
        port_send(0, sabm);
    EXPECT_GT(buf_avail(), 0);
    EXPECT_FALSE(port_send(0, sabm));
}

TEST_F(Attach, ARefusalSaysWhyAndChangesNothing)
{
    attach("null echo 5 1");
    const std::string tunnels =
        "Available drivers for IP0:\n\nDRIVER     #Ports\nAXIP            1\nAXUDP           1\n";
    const std::string failed = "Device could not be initialized for ";
    const std::pair<std::string, std::string> cases[] = {
        {"ip0 abcdefghijk", "Driver 'abcdefghi' not found.\n\n" + tunnels},
        {"ip0 axudp 0/2", "Driver AXUDP supports only 1 Ports.\n\n" + tunnels},
        {"sdev0 kiss 24/1", "Port number 24 wrong\n"},
        {"sdev0 kiss -1/1", "Port number -1 wrong\n"},
        {"sdev0 kiss 20/5", "SKISS: Port count 5 wrong\n"},
        {"sdev0 kiss 0", "SKISS: Port count 0 wrong\n"},
        {"sdev0 kiss 4/3", "Port 5 is already assigned\n"},
        {"sdev0 kiss 0/1 3600 x",
         "3600 Baud not supported\n" + failed + "3600 baud\nKISS Driver not attached to SDEV0\n"},
        {"sdev0 slip 300 x",
         "open: x: No such file or directory\n" + failed + "19200 baud\nSLIP Driver not attached to SDEV0\n"},
        {"sdev0 srpm 0/1 500000 /dev/null", "ioctl: /dev/null: Inappropriate ioctl for device\n" + failed +
                                                "19200 baud\nSRPM Driver not attached to SDEV0\n"},
    };
    for (const auto& [arguments, answer] : cases)
        EXPECT_EQ(attach(arguments), answer + "NOT detached\n");
    EXPECT_TRUE(
        attach("com1 kiss").starts_with("Device 'com1' not found.\n\nDEVICE     T ID STATE\nAX0        C  0 -\n"));
    EXPECT_TRUE(contains(attach("null echo 0/1"), "Device 'null' is already used.\n\n"));
    EXPECT_TRUE(contains(attach("null echo 0/1"), "NULL       N  0 used\n"));
    for (int port = 0; port < port_count; ++port)
        EXPECT_EQ(port_is_free(port), port != 5);
}

TEST_F(Attach, AUserWhoTakesNoOutputDoesNotHoldUpTheOthers)
{
    static bool stalled = true;
    stalled = true;
    static constexpr UserIo stalling{
        .put = [](User&, char) { proc_sleep(stalled ? 1000 : 0); },
        .flush = nullptr,
        .get = nullptr,
        .input_ready = nullptr,
    };
    bool done = false;
    spawn("STALLED", [&done] {
        FakeUser other("N0OP", true);
        other.io = &stalling;
        cmd_attach("sdev0 nonesuch");
        done = true;
    });
    settle();

    EXPECT_EQ(attach("null null"), "null driver attached OK\n");
    EXPECT_FALSE(done);
    stalled = false;
    EXPECT_TRUE(run_until([&done] { return done; }));
}

TEST_F(Attach, AClaimedDeviceDeliversToItsOwnQueueAndCannotBeDetached)
{
    bufqueue own;
    dev_entry& device = *dev_find_free("null");
    ASSERT_TRUE(dev_claim(device, *drv_find("Necho"), 2, "", &own));
    EXPECT_EQ(dev_find_free("null"), nullptr);
    EXPECT_EQ(dev_find_free("com1"), nullptr);
    EXPECT_EQ(user.take_output(),
              "ECHO driver attached to NULL\rDevice 'null' is already in use\rDevice 'com1' does not exist\r");
    EXPECT_EQ(detach("null"), "NOT detached\n");

    device.ops->send(device.instance, 1, sabm);
    EXPECT_EQ(OwnedBuffer(qread(own))->port, 1);
    EXPECT_TRUE(port_is_free(0));

    dev_release(device);
    attach("null echo 0/1");
    EXPECT_EQ(detach("null"), "Logical port 0 detached\n");
}

// A device that a program still held when the node was reset is free on the next node, though the program never let
// it go.
TEST(AttachAfterAReset, FindsEveryDeviceFree)
{
    ASSERT_TRUE(dev_claim(*dev_find_free("null"), *drv_find("Nnull"), 0, "", nullptr));
    node_reset();
    EXPECT_NE(dev_find_free("null"), nullptr);
}

} // namespace
} // namespace kelo::test
