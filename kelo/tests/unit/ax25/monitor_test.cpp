#include "ax25/monitor.h"

#include "ax25/monitor_decode.h"
#include "runtime/broadcast_queue.h"
#include "runtime/log.h"
#include "tests/support/fake_user.h"
#include "tests/support/processes.h"
#include "tests/support/radio.h"

#include <gtest/gtest.h>

namespace kelo::test {
namespace {

using namespace std::string_literals;

std::string wire(std::string_view call)
{
    const auto bytes = ax25_addr_bytes(ax25_aton(call));
    return std::string(text_of(bytes));
}

class Monitor : public testing::Test {
protected:
    Radio radio;

    // What `monitor` prints, behind its greeting, for a little traffic of every kind.
    std::string watch(std::string_view arguments)
    {
        FakeUser* user = nullptr;
        std::string output;
        pcb* process = spawn("USER", [&] {
            FakeUser watcher;
            user = &watcher;
            mon_cmd(arguments);
            output = watcher.output;
        });
        settle();
        radio.hear("RR3+", "DL1ABC-1!>NODE");
        radio.deliver(make_frame("I25^:hi", "DK2XY>DL1ABC,ONE*,TWO"), 1);
        radio.deliver(make_frame("UIv:x", "DK2XY>QST", 0xCD), 1);
        radio.run();
        netlog("a log line");
        settle();
        user->input = "\r";
        proc_trigger(process);
        settle();
        EXPECT_FALSE(mon_has_subscribers());
        return output;
    }

    static std::string decoded(const std::string& frame, uint8_t pid)
    {
        FakeUser user;
        const OwnedBuffer buf(received_buffer(make_frame(frame, user_to_node, pid)));
        l2_classify(*buf);
        mon_decode(*buf, PayloadStyle::text);
        return user.output;
    }

    static std::string dump(const std::string& bytes)
    {
        FakeUser user;
        mon_hexdump(bytes_of(bytes));
        return user.output;
    }
};

TEST_F(Monitor, ShowsBothDirectionsAndTheLog)
{
    EXPECT_EQ(watch("+0 +1 +24"), "Monitoring * [ 0 1]\r\r"
                                  "0:fm DL1ABC-1 to NODE ctl RR3+ [DAMA]\r"
                                  "0:fm NODE to DL1ABC-1 ctl DM-\r"
                                  "1:fm DK2XY to DL1ABC via ONE* TWO ctl I25^ pid F0 [2]\r"
                                  "0000 68 69                                           hi              \r\r"
                                  "1:fm DK2XY to QST ctl UIv pid CD [1]\r"
                                  "0000 78                                              x               \r\r"
                                  "TEST    :a log line\r");
}

TEST_F(Monitor, FiltersByPortTypeCallAndProtocol)
{
    EXPECT_EQ(watch("-IUx +1 dl1*"),
              "Monitoring dl1* [ 1]\r\r1:fm DK2XY to DL1ABC via ONE* TWO ctl I25^ pid F0 [2]\rhi\r");
    EXPECT_EQ(watch("-iuhkp cd +1"), "Monitoring * [ 1]\r\r1:fm DK2XY to QST ctl UIv pid CD [1] - 09.09.01 01:46:40\r");
    EXPECT_EQ(watch("-s +99"), "Monitoring * []\r\r");

    FakeUser user;
    mon_cmd("-iq");
    EXPECT_TRUE(user.output.starts_with("monitor [-opt]"));
}

TEST_F(Monitor, DecodesIpAndNetrom)
{
    const std::string ip = "\x45\0\0\x15\x12\x34\x40\0\x3F\x11\0\0\x2C\1\2\3\x2C\4\5\6!"s;
    const std::string ip_text =
        "IP: fm 44.1.2.3 to 44.4.5.6 Byte 21 prot 17 frag 16384 ttl 63  id 1234\r" + dump("!") + "\r";
    EXPECT_EQ(decoded("UI^:" + ip, pid_ip), ip_text + "\r");

    const std::string node = wire("FAR-2") + "ALIAS " + wire("NEAR") + "\xC0";
    const std::string node_text = "ALIAS :FAR-2      via NEAR       192\r";
    EXPECT_EQ(decoded("UI^:\xFFMYSELF" + node, pid_netrom), "BC MYSELF:USER sig: FF [28]\r" + node_text + "\r");
    EXPECT_EQ(decoded("I00^:\xFF" + wire("FAR") + "\2\1\4\5\0ABC\7\1\x2C\1\2\0\x18\2\x09\0"s, pid_netrom),
              "FAR         260/2  5[0] 'ABC' 7[1] '44.1.2.0/24'  2[9] ? \r\r");

    const std::pair<std::string, std::string> transport[] = {
        {"\1\2\0\0\1\4"s + wire("U") + wire("N"), "CREQ --- IN=1 ID=2 Window=4 U N"},
        {"\1\2\3\4\x82\4", "CACK --C IN=1 ID=2 Window=4\r"},
        {"\1\2\3\4\x25text", "I M-- IN=1 ID=2 S(3) R(4) [4]\rtext"},
        {"\1\2\3\4\x46", "IACK -N- IN=1 ID=2 S(3) R(4)\r"},
        {"\0\0\0\0\5BROAD"s + node, "I --- IN=0 ID=0 S(0) R(0) [26]\rBROAD\r" + node_text},
        {"\x0C\x0C\0\0\0"s + ip, "OP0 --- IN=12 ID=12 " + ip_text},
    };
    for (const auto& [packet, text] : transport)
        EXPECT_EQ(decoded("I00^:" + wire("A") + wire("B") + "\x10" + packet, pid_netrom),
                  "L3 fm A to B LT 16 " + text + "\r");
}

TEST_F(Monitor, ShowsWhatIsTooShortForItsFormAsHex)
{
    EXPECT_EQ(decoded("UI^:\x45short", pid_ip), dump("\x45short") + "\r");
    EXPECT_EQ(decoded("I00^:short", pid_netrom), dump("short") + "\r");
    EXPECT_EQ(decoded("UI^:\xFFMYSELFcut", pid_netrom), "BC MYSELF:USER sig: FF [10]\r" + dump("cut") + "\r");
    for (const std::string option : {"\1\1", "\x20\1x"})
        EXPECT_EQ(decoded("I00^:\xFF" + wire("FAR") + "\2\1\4" + option, pid_netrom),
                  "FAR         260/2 \r" + dump(option) + "\r");
}

} // namespace
} // namespace kelo::test
