#include "os/directory.h"
#include "services/tftp.h"
#include "tests/support/files.h"
#include "tests/unit/services/service_fixture.h"

namespace kelo::test {
namespace {

constexpr Endpoint transfer_end{host_ip, 5000};
const std::string full_block(512, 'x');

std::string data(unsigned block, const std::string& bytes)
{
    return be16(3) + be16(block) + bytes;
}

std::string ack(unsigned block)
{
    return be16(4) + be16(block);
}

struct Tftp : ServiceFixture {
    uint16_t port = 0;

    // Starts a transfer and returns its request.
    std::string request(const std::string& arguments)
    {
        start(tftp, "tftp 44.0.0.1 " + arguments);
        const SentUdp sent = only_datagram();
        port = sent.node_port;
        return sent.data;
    }

    // What the client sends in return.
    std::string answer(const std::string& packet, const Endpoint& sender = transfer_end) const
    {
        send_udp(sender, port, packet);
        std::string sent;
        for (const SentUdp& datagram : take_udp())
            sent += datagram.data;
        return sent;
    }
};

TEST_F(Tftp, GetListensToOneEndAndSurvivesALostAcknowledgement)
{
    EXPECT_EQ(request("get dir/remote local"), "\0\1dir/remote\0octet\0"s);
    EXPECT_EQ(answer(data(1, "forged"), {stranger_ip, 5000}), "");
    EXPECT_EQ(answer(data(1, full_block)), ack(1));
    EXPECT_EQ(answer(data(2, "forged"), {host_ip, 5001}), "");
    EXPECT_EQ(answer("\0\5\0\1forged"s, {host_ip, 5001}), "");
    pass_seconds(4);
    EXPECT_EQ(answer(data(1, full_block)), ack(1));
    pass_seconds(4);
    EXPECT_EQ(answer(data(3, "early")), "");
    EXPECT_EQ(answer(data(2, "end")), ack(2));
    EXPECT_EQ(output, "Transfer OK: 515 Bytes in   8s 000, 64 Byte/s\n");
    EXPECT_EQ(read_file("local"), full_block + "end");
}

TEST_F(Tftp, PutRepeatsABlockUntilItIsAcknowledgedAndEndsWithAShortOne)
{
    write_file("a.bin", full_block);
    write_file("b", "");
    EXPECT_EQ(request("1069 put ./a.bin b dir"), "\0\2dir/a.bin\0octet\0"s);
    EXPECT_EQ(answer(ack(0)), data(1, full_block));
    EXPECT_EQ(answer(ack(0)) + answer(ack(1) + "x"), "");
    pass_seconds(5);
    EXPECT_EQ(only_datagram().receiver, transfer_end);
    EXPECT_EQ(answer(ack(1)), data(2, ""));

    send_udp(transfer_end, port, ack(2));
    const SentUdp second = only_datagram();
    EXPECT_EQ(second.receiver, (Endpoint{host_ip, 1069}));
    port = second.node_port;
    answer("\0\5\0\2"s + full_block + "beyond");
    EXPECT_EQ(output, "Transfer OK: 512 Bytes in   5s 000, 102 Byte/s\n44.0.0.1: Error 2:" + full_block +
                          "\nTransfer failed\n");
}

TEST_F(Tftp, ASilentServerIsAskedSevenTimesOrSix)
{
    write_file("mine", "text");
    for (const auto& [arguments, requests] : {std::pair("get theirs", 7U), {"put mine", 6U}}) {
        start(tftp, "tftp 44.0.0.1 "s + arguments);
        pass_seconds(5 * requests);
        EXPECT_EQ(take_udp().size(), requests);
        EXPECT_EQ(output, "Transfer failed\n");
    }
    EXPECT_FALSE(file_status("theirs"));
}

TEST_F(Tftp, FileErrorsAreToldToBothSides)
{
    const std::string disk_full = "\0\5\0\3Disk full or allocation exceeded\0"s;
    request("get file missing/file");
    EXPECT_EQ(answer(data(1, "text")), disk_full);
    EXPECT_EQ(output, "Error opening File missing/file\n");

    request("get file /dev/full");
    EXPECT_EQ(answer(data(1, "text")), disk_full);
    EXPECT_EQ(output, "Transfer failed\n");

    request("put /proc/self/mem unreadable");
    EXPECT_EQ(answer(ack(0)), "\0\5\0\0Undefined error code\0"s);
    EXPECT_EQ(output, "Transfer failed\n");

    start(tftp, "tftp 44.0.0.1 get " + std::string(600, 'n'));
    EXPECT_EQ(output, "Transfer failed\n");
    EXPECT_TRUE(take_udp().empty());
}

TEST_F(Tftp, Dialogue)
{
    const std::vector<std::pair<std::string, std::string>> exchanges{
        {"", ""},
        {"t", "?Invalid command\n"},
        {"TRACE", "Packet tracing on.\n"},
        {"? get x", "receive file\n?Invalid help command x\n"},
        {"get file", "usage: get host:file host:file ... file, or\n       get file file ... file if connected\n"},
        {"get nowhere:file", "tftp: nowhere: "},
        {"put file", "No target machine specified.\n"},
        {"p a:b c:d", "usage: p file ... host:target, or\n       p file ... target (when already connected)\n"},
        {"c 44.0.0.1 x", "x: bad port number\n"},
        {"c nowhere", "nowhere: unknown host\n"},
        {"put 44.0.0.1:dir/missing", "tftp: cannot open file 'missing'\n"},
        {"v", "Verbose mode on.\n"},
        {"mode ascii", "mode set to netascii\n"},
        {"mode OCTET", "OCTET: unknown mode\nusage: mode [ ascii | netascii | binary | image | octet ]\n"},
        {"rexmt -1", "-1: bad value\n"},
        {"rexmt 9", ""},
        {"s", "Connected to 44.0.0.1.\nMode: netascii Verbose: on Tracing: on\n"
              "Rexmt-interval: 9 seconds, Max-timeout: 25 seconds\n"},
        {"q", ""},
    };
    std::string typed;
    std::string expected;
    for (const auto& [line, printed] : exchanges) {
        typed += line + '\r';
        expected += "tftp> " + printed;
    }
    start(tftp, "tftp", typed + "status\r");
    EXPECT_EQ(output, expected);

    start(tftp, "tftp -i 44.0.0.1 69 fetch");
    EXPECT_EQ(output, "get or put expectet instead of 'fetch'\n");
}

} // namespace
} // namespace kelo::test
