#include "command/interpreter.h"
#include "ip/checksum.h"
#include "tests/support/fake_user.h"
#include "tests/support/files.h"
#include "tests/unit/ip/ip_fixture.h"

namespace kelo::test {
namespace {

struct Arp : IpFixture {
    Arp() { ip_command("iproute add 44.1.0.0/16 ax25"); }

    static Bytes packet(uint8_t operation, std::string_view sender_call, std::string_view sender,
                        std::string_view target_call, std::string_view target)
    {
        Bytes bytes(30);
        ByteWriter out(bytes);
        out.bytes(Bytes{0, 3, 0, 0xCC, 7, 4, 0, operation});
        out.bytes(ax25_addr_bytes(ax25_aton(sender_call)));
        out.bytes(ip(sender).bytes);
        out.bytes(ax25_addr_bytes(target_call.empty() ? ax25_addr() : ax25_aton(target_call)));
        out.bytes(ip(target).bytes);
        return bytes;
    }

    static void hear(const Bytes& arp) { from_air(Interface::ax25dg, "N0A>QST", pid_arp, arp); }

    // A datagram that the node drops after it has learned from it.
    static void hear_datagram(Interface interface, std::string_view path, std::string_view source)
    {
        from_air(interface, path, pid_ip, wire_bytes(make_udp(ip(source), {}, 9, "")));
    }
};

TEST_F(Arp, TheLastTenDatagramsWaitForTheReply)
{
    for (char letter = 'a'; letter <= 'k'; ++letter)
        from_slip(make_udp(host_ip, ip("44.1.1.1"), 9, {&letter, 1}));
    const auto requests = take_packets();
    ASSERT_EQ(requests.size(), 1U);
    EXPECT_EQ(requests[0].bytes, packet(1, "N0NODE", "44.0.0.2", "", "44.1.1.1"));
    EXPECT_TRUE(holds(ip_command("arplist"), "44.1.1.1        AX25    ? (10)                            1     0\n"));

    hear(packet(2, "N0A-1", "44.1.1.1", "N0NODE", "44.0.0.2"));
    std::string letters;
    for (const SentPacket& sent : take_packets())
        letters += sent.datagram().data.back();
    EXPECT_EQ(letters, "bcdefghijk");
    EXPECT_TRUE(holds(ip_command("arp"), "44.1.1.1        AX25    N0A-1                            60    10\n"));
}

TEST_F(Arp, AnUnansweredRequestIsRepeatedAndThenReported)
{
    EXPECT_EQ(send_to("44.1.1.1"), "AX25 QST arp;");
    pass_seconds(30);
    EXPECT_EQ(take_traffic(), "AX25 QST arp;");
    pass_seconds(30);
    EXPECT_EQ(take_traffic(), to_host("3/1"));
}

TEST_F(Arp, ADatagramFromTheHostEndsTheWaitToo)
{
    send_to("44.1.1.1");
    hear_datagram(Interface::ax25, "N0A>N0NODE,D1*,D2*,D3*", "44.1.1.1");
    EXPECT_EQ(take_traffic(), "AX25 N0A D3 D1 44.0.0.1>44.1.1.1 17;");
}

TEST_F(Arp, AnswersForTheNodeAndForPublishedAddresses)
{
    ip_command("arp add 44.2.2.2 p ax25; iproute add 44.2.0.0/16 slip 44.0.0.1");
    for (const char* target : {"44.0.0.2", "44.2.2.2"}) {
        hear(packet(1, "N0A", "44.1.1.1", "", target));
        const SentPacket reply = take_packets().at(0);
        EXPECT_EQ(reply.to, "N0A");
        EXPECT_EQ(reply.bytes, packet(2, "N0NODE", target, "N0A", "44.1.1.1"));
    }
    hear(packet(1, "N0A", "44.1.1.1", "", "44.2.2.3"));
    EXPECT_EQ(send_to("44.2.2.2"), "SLIP SDEV0 44.0.0.1>44.2.2.2 17;");
    EXPECT_TRUE(holds(ip_command("arplist"), "44.2.2.2        AX25    Proxy"));
}

TEST_F(Arp, MalformedPacketsTeachNothing)
{
    const std::string before = ip_command("arplist");
    for (const uint8_t operation : {1, 2}) {
        const Bytes good = packet(operation, "N0A", "44.1.1.1", "", "44.0.0.2");
        hear({good.begin(), good.end() - 1});
        for (const uint16_t lengths : {0xFF04, 0x0604, 0x0705}) {
            Bytes bad = good;
            set_word_at(bad, 4, lengths);
            hear(bad);
        }
    }
    EXPECT_EQ(take_traffic(), "");
    EXPECT_EQ(ip_command("arplist"), before);
}

TEST_F(Arp, PermanentEntriesWinAndThenTheFreshest)
{
    ip_command("ifconf ax25 arptout 50000");
    hear_datagram(Interface::ax25, "N0A>N0NODE", "44.3.3.3");
    hear_datagram(Interface::ax25dg, "N0B>N0NODE", "44.3.3.3");
    EXPECT_TRUE(holds(send_to("44.3.3.3"), "AX25 N0A"));
    ip_command("arp add 44.3.3.3 netrom n0c; arp add 44.3.3.3 netrom n0d");
    EXPECT_TRUE(holds(send_to("44.3.3.3"), "NETROM N0C"));
    ip_command("arp delete 44.3.3.3 netrom");
    pass_seconds(30);
    EXPECT_TRUE(holds(send_to("44.3.3.3"), "AX25 N0A"));
}

TEST_F(Arp, AHostFoundBehindItsGatewayLosesItsOwnEntry)
{
    hear_datagram(Interface::ax25, "N0A>N0NODE", "44.3.3.3");
    ip_command("iproute add 44.3.0.0/16 ax25 44.1.1.9; arp add 44.1.1.9 ax25 n0gate n0via");
    EXPECT_TRUE(holds(send_to("44.3.3.3"), "AX25 N0A "));
    hear_datagram(Interface::ax25, "N0GATE>N0NODE", "44.3.3.3");
    EXPECT_TRUE(holds(send_to("44.3.3.3"), "AX25 N0GATE N0VIA "));
    pass_seconds(30);
    EXPECT_FALSE(holds(ip_command("arplist"), "44.3.3.3"));
}

TEST_F(Arp, GetipLendsEachStationOneFreeAddress)
{
    const auto getip = [](std::string_view call) {
        FakeUser user(call);
        user.input = "\r";
        cmd_line("getip");
        return user.output;
    };
    EXPECT_EQ(getip("N0A"), "No IP-Addresses available !\r");
    write_file("IPADDR.NET", "nonsense\n\n44.4.4.1\n44.4.4.2 spare\n44.4.4.3\n");
    write_file("GETIP.TXT", "Welcome\n");
    ip_command("arp add 44.4.4.1 p ax25");
    EXPECT_EQ(getip("N0A"), "Your_Ipaddress: 44.4.4.2\rWelcome\r");
    EXPECT_TRUE(holds(getip("N0B"), "44.4.4.3"));
    EXPECT_TRUE(holds(getip("N0A-5"), "44.4.4.2"));
    EXPECT_EQ(getip("N0C"), "No IP-Addresses available !\r");
    EXPECT_TRUE(holds(send_to("44.4.4.3"), "AX25 N0B"));
}

} // namespace
} // namespace kelo::test
