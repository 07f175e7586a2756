#include "ip/checksum.h"
#include "ip/ntp_time.h"
#include "ip/router.h"
#include "main/startup.h"
#include "tests/support/fake_connection.h"
#include "tests/support/fake_user.h"
#include "tests/unit/ip/ip_fixture.h"

namespace kelo::test {
namespace {

using Router = IpFixture;

Datagram fragment_of(const Datagram& whole, size_t from, size_t to)
{
    Datagram piece{whole.header, {whole.data.begin() + from, whole.data.begin() + to}};
    piece.header.fragment = from / 8 | (to < whole.data.size() ? ip_more_fragments : 0);
    return piece;
}

TEST(IpValues, ChecksumsNetworksAndTimes)
{
    const Bytes example{0x00, 0x01, 0xF2, 0x03, 0xF4, 0xF5, 0xF6, 0xF7};
    EXPECT_EQ(ip_cksum(example), 0x220D);
    EXPECT_EQ(ip_cksum(ByteView(example).first(3)), 0x0DFE);
    EXPECT_EQ(cksum_adjust(0xDD2F, 0x5555, 0x3285), 0x0000);

    EXPECT_EQ(ip_net_text(ip_parse_net("044.1.2.3").value()), "36.1.2.3/32");
    EXPECT_EQ(ip_parse_net("DEFAULT"), ip_net());
    for (const char* bad : {"1.2.3.4/", "1.2.3.4/33", "1.2.3.256/8", "1.2.3.-1", "1.2.3.4/8x"})
        EXPECT_FALSE(ip_parse_net(bad)) << bad;
    EXPECT_FALSE(ip_parse_addr("default"));

    EXPECT_EQ(ntp_to_ms(ntp_add(ms_to_ntp(1700), ms_to_ntp(2601))), 4300U);
}

TEST_F(Router, TheLongestPrefixWins)
{
    ip_command("arp add 44.9.9.1 ax25 n0a n0via; arp add 44.9.9.2 netrom n0b");
    ip_command("iproute add 44.0.0.0/8 ax25 44.9.9.1; iproute add 44.130.7.7/16 netrom 44.9.9.2");
    ip_command("iproute add 10.0.0.0/8 slip");
    EXPECT_EQ(send_to("44.130.1.1"), "NETROM N0B 44.0.0.1>44.130.1.1 17;");
    EXPECT_EQ(send_to("44.131.1.1"), "AX25 N0A N0VIA 44.0.0.1>44.131.1.1 17;");
    EXPECT_EQ(send_to("10.1.1.1"), to_host("3/1"));
    EXPECT_EQ(send_to("11.1.1.1"), to_host("3/1"));
    EXPECT_EQ(send_to("255.255.255.255") + send_to("0.0.0.0"), "");

    ip_command("iproute delete 44.0.0.0/8");
    EXPECT_EQ(ip_command("iprlist"), "IP-Routes of 44.0.0.2:\n\n"
                                     "IP-Net            M Iface    via IP              use\n"
                                     "44.130.7.7       16 NETROM   44.9.9.2              1\n"
                                     "10.0.0.0          8 SLIP                           1\n");

    ip_command("arp add 44.130.1.1 ax25dg n0c");
    EXPECT_TRUE(holds(send_to("44.130.1.1"), "AX25DG N0C"));
    EXPECT_EQ(ip_command("iproute prio 1"), "1 - IP routing entries have priority over ARP\n");
    EXPECT_TRUE(holds(send_to("44.130.1.1"), "NETROM N0B"));
}

TEST_F(Router, ErrorsQuoteOnlyWhatWasReceived)
{
    Datagram dying = make_datagram(Protocol{99}, host_ip, ip("44.5.5.5"), {1, 2, 3});
    dying.header.ttl = 1;
    dying.header.options = {1, 1, 1, 0};
    from_slip(dying);
    const Bytes message = take_packets().at(0).datagram().data;
    EXPECT_EQ(word_at(message, 0), 11 << 8);
    EXPECT_EQ(ip_cksum(message), 0);
    EXPECT_EQ(Bytes(message.begin() + 8, message.end()), wire_bytes(dying));

    dying.header.destination = node_ip;
    from_slip(dying);
    EXPECT_EQ(take_traffic(), to_host("3/2"));
    from_slip(make_datagram(Protocol::icmp, host_ip, ip("44.5.5.5"), message));
    EXPECT_EQ(take_traffic(), "");
}

TEST_F(Router, FailuresOfALinkAreReported)
{
    ip_command("arp add 44.1.1.1 ax25 n0a; arp add 44.2.2.2 ether x");
    link_result = SendResult::queue_full;
    EXPECT_EQ(send_to("44.1.1.1"), to_host("4/0"));
    link_result = SendResult::no_link;
    EXPECT_EQ(send_to("44.1.1.1"), to_host("3/1"));
    EXPECT_EQ(send_to("44.2.2.2"), to_host("3/1"));

    pass_seconds(60);
    EXPECT_EQ(ip_command("ifconf"), "Interface  State    mtu     tx     rx     tx     rx    Bit/s\n"
                                    "NETROM        up    236      0      0      0      0        0\n"
                                    "SLIP          up   8192      3      3    168     87       34\n"
                                    "AX25          up   8192      0      0      0      0        0\n"
                                    "ETHER       down   1500      1      0     29      0        3\n"
                                    "AX25DG        up    256      0      0      0      0        0\n\n");
}

TEST_F(Router, DamagedDatagramsAreDropped)
{
    MonitorListener log;
    const Bytes good = wire_bytes(make_echo_request(host_ip, node_ip));
    const auto heard = [&](size_t place, uint8_t value) {
        Bytes bytes = good;
        bytes[place] = value;
        from_slip(bytes);
        return log.take();
    };
    EXPECT_TRUE(holds(heard(3, 33), "IP Length error SLIP. IP Header: 33 Frame 106"));
    EXPECT_TRUE(holds(heard(8, 1), "44.0.0.1: checksum wrong 45"));
    EXPECT_TRUE(holds(heard(0, 0x60), "Decompression failed"));
    EXPECT_EQ(heard(0, 0x44) + heard(0, 0x4F), "");
    for (const Protocol protocol : {Protocol::icmp, Protocol::tcp, Protocol::udp})
        from_slip(make_datagram(protocol, host_ip, node_ip, {8, 0, 0, 0, 0, 0, 0}));
    from_slip(make_datagram(Protocol::icmp, host_ip, node_ip, {3, 1, 0, 0, 0, 0, 0, 0, 0x45, 0}));
    EXPECT_EQ(take_traffic() + log.take(), "");
}

TEST_F(Router, OnlyMulticastsAreTakenFromOtherStationsTraffic)
{
    ip_command("mcroute add 224.0.0.9 ax25dg n0else -> slip sdev0");
    from_air(Interface::ax25dg, "N0A>N0ELSE", pid_ip, wire_bytes(make_echo_request(ip("44.1.1.1"), node_ip)));
    EXPECT_EQ(take_traffic(), "");
    from_air(Interface::ax25dg, "N0A>N0ELSE", pid_ip, wire_bytes(make_udp(ip("44.1.1.1"), ip("224.0.0.9"), 9, "")));
    EXPECT_EQ(take_traffic(), "SLIP SDEV0 44.1.1.1>224.0.0.9 17;");
}

TEST_F(Router, FragmentsWhatExceedsTheMtu)
{
    ip_command("arp add 44.1.1.1 ax25dg n0a");
    Datagram big = make_udp(host_ip, ip("44.1.1.1"), 9, std::string(272, 'x'));
    for (const uint16_t field : {0, ip_more_fragments | 10}) {
        big.header.fragment = field;
        from_slip(big);
        const auto pieces = take_packets();
        ASSERT_EQ(pieces.size(), 2U);
        EXPECT_EQ(pieces[0].datagram().data, fragment_of(big, 0, 232).data);
        EXPECT_EQ(pieces[0].datagram().header.fragment, field | ip_more_fragments);
        EXPECT_EQ(pieces[1].datagram().data, fragment_of(big, 232, 280).data);
        EXPECT_EQ(pieces[1].datagram().header.fragment, field + 29);
    }

    ip_command("ifconf ax25dg mtu 240; ifconf ax25dg mtu 300");
    big.header.fragment = ip_dont_fragment;
    from_slip(big);
    const Bytes refusal = take_packets().at(0).datagram().data;
    EXPECT_EQ(word_at(refusal, 0), 3 << 8 | 4);
    EXPECT_EQ(word_at(refusal, 6), 240);
}

TEST_F(Router, ReassemblesDespiteDuplicatesAndOverlaps)
{
    const Datagram request = make_echo_request(host_ip, node_ip, 601);
    for (const auto& [from, to] : {std::pair{400, 609}, {400, 609}, {0, 200}, {96, 304}, {392, 408}, {0, 200}})
        from_slip(fragment_of(request, from, to));
    EXPECT_EQ(take_traffic(), "");
    from_slip(fragment_of(request, 200, 400));
    const Bytes reply = take_packets().at(0).datagram().data;
    EXPECT_EQ(ip_cksum(reply), 0);
    EXPECT_TRUE(std::ranges::equal(ByteView(reply).subspan(4), ByteView(request.data).subspan(4)));
}

TEST_F(Router, GivesUpIncompleteDatagrams)
{
    Datagram piece = fragment_of(make_echo_request(host_ip, node_ip, 100), 0, 64);
    from_slip(piece);
    pass_seconds(119);
    from_slip(piece);
    EXPECT_EQ(take_traffic(), "");
    pass_seconds(31);
    EXPECT_EQ(take_traffic(), to_host("11/1"));

    for (piece.header.id = 1; piece.header.id <= 17; ++piece.header.id)
        from_slip(piece);
    EXPECT_EQ(take_traffic(), to_host("11/1"));
}

TEST_F(Router, MulticastRoutesCopyWholeDatagrams)
{
    ip_command("mcroute add 224.1.1.1 slip sdev0 -> ax25 n0a n0via; mcroute add 224.1.1.1 slip sdev0 -> slip sdev1");
    ip_command("mcroute add 224.1.1.1 slip sdev1 -> ax25dg");
    const Datagram news = make_udp(host_ip, ip("224.1.1.1"), 9, std::string(700, 'n'));
    from_slip(news);
    const auto copies = take_packets();
    ASSERT_EQ(copies.size(), 2U);
    for (const SentPacket& copy : copies)
        EXPECT_EQ(copy.datagram().data, news.data);
    EXPECT_EQ(send_to("224.1.1.2"), "");

    ip_command("mcroute delete 224.1.1.1 slip sdev0 -> slip sdev1");
    EXPECT_EQ(ip_command("mcroute"),
              "MCast IP         Src Ifc  Dst MAC Addr      -> Dst Ifc  Dst MAC Addr        use\n"
              "224.1.1.1        SLIP     SDEV0             -> AX25     N0A N0VIA             1\n"
              "224.1.1.1        SLIP     SDEV1             -> AX25DG   QST                   0\n");
}

TEST_F(Router, TranslationKeepsEveryChecksumRight)
{
    const ip_addr outer = ip("44.7.7.7");
    const ip_addr inner = ip("192.168.200.9");
    const ip_addr alias = ip("10.255.0.1");
    ip_command("iptrans add 44.7.7.7 192.168.200.9; iptrans add 44.0.0.1 10.255.0.1; arp add 192.168.200.9 slip sdev1");
    const auto translated = [](const Datagram& datagram) {
        from_slip(datagram);
        return take_packets().at(0).datagram().data;
    };
    const Bytes segment = tcp_bytes({.seq = 5}, bytes_of("odd"));
    EXPECT_EQ(translated(make_datagram(Protocol::tcp, host_ip, outer, segment)),
              make_datagram(Protocol::tcp, alias, inner, segment).data);
    Datagram udp = make_udp(host_ip, outer, 9, "text");
    EXPECT_EQ(translated(udp), make_udp(alias, inner, 9, "text").data);

    const auto error_about = [](ip_addr source, ip_addr destination) {
        Bytes message = wire_bytes(make_datagram(Protocol{99}, source, destination, Bytes(8)));
        message.insert(message.begin(), {3, 1, 0, 0, 0, 0, 0, 0});
        return make_datagram(Protocol::icmp, destination, source, message);
    };
    EXPECT_EQ(translated(error_about(outer, host_ip)), error_about(inner, alias).data);

    udp.header.fragment = 1;
    EXPECT_EQ(translated(udp), udp.data);
    udp.header.fragment = 0;
    set_word_at(udp.data, udp_checksum_offset, 0);
    EXPECT_EQ(translated(udp), udp.data);

    ip_command("iptrans delete 44.0.0.1");
    EXPECT_EQ(ip_command("iptrans list"), "translating      to address              use\n\n"
                                          "44.7.7.7         -> 192.168.200.9          6\n");
}

TEST_F(Router, PingTellsItsUserWhatCameBack)
{
    FakeConnection other("N0ONE");
    FakeConnection user("N0TWO");
    other.connect();
    user.connect();
    EXPECT_TRUE(holds(user.command("ping 44.0.0.1"), "ping to 44.0.0.1 ...\r\r"));
    Bytes message = take_packets().at(0).datagram().data;
    EXPECT_EQ(Bytes(message.begin() + 4, message.begin() + 8), (Bytes{1, 0, 0x0E, 0xC0}));
    advance_clock(250);
    message[0] = 0;
    from_slip(make_datagram(Protocol::icmp, host_ip, node_ip, message));
    EXPECT_TRUE(holds(user.take_output(), "44.0.0.1 echo reply 250 ms"));

    EXPECT_TRUE(holds(user.command("ping 44.5.5.5"), "44.0.0.2 :Host 44.5.5.5 unreachable"));
    EXPECT_TRUE(holds(user.command("getip"), "Sorry, You have to use a direct or via connect"));
    EXPECT_TRUE(holds(user.command("myip 1.1.1.1"), "is no command"));
}

TEST_F(Router, DumpShowsWhatPassesItsFilters)
{
    ip_command("arp add 44.1.1.1 ax25 n0a");
    const auto dump = [](std::string_view options) {
        FakeUser* reader = nullptr;
        std::string output;
        pcb* process = spawn("DUMP", [&] {
            FakeUser user("N0OP", true);
            reader = &user;
            cmd_exec("ipdump", options);
            output = user.output;
        });
        settle();
        from_air(Interface::ax25, "N0A>N0NODE", pid_ip, wire_bytes(make_echo_request(ip("44.1.1.1"), node_ip, 0)));
        from_slip(make_udp(host_ip, ip("44.1.1.1"), 53, "hi"));
        reader->input = "\r";
        proc_trigger(process);
        settle();
        return output;
    };
    EXPECT_EQ(dump("-h icmp"), "IP dump active\r"
                               "rx3: AX25 N0A\rIP  : 44.1.1.1->44.0.0.2 frag=0 .. ttl=9 TOS=0 id=0 len=28\r"
                               "ICMP: type=8 code=0 Echo request seqno=772, id=258\r"
                               "tx: AX25 N0A\rIP  : 44.0.0.2->44.1.1.1 frag=0 .. ttl=63 TOS=0 id=1 len=28\r"
                               "ICMP: type=0 code=0 Echo response seqno=772, id=258\r");
    const std::string udp = dump("-i slip net 44.0.0.1");
    EXPECT_TRUE(udp.starts_with("IP dump active\rrx0: SLIP SDEV0  \r")) << udp;
    EXPECT_TRUE(holds(udp, "UDP : 999->53 crc="));
    EXPECT_TRUE(holds(udp, "68 69"));
    EXPECT_EQ(dump("tcp other") + dump("net 10.0.0.0/8"), "IP dump active\rIP dump active\r");
}

TEST_F(Router, FaultyCommandsChangeNothing)
{
    const std::pair<const char*, const char*> cases[] = {
        {"myip 44.1.2.999; myip", "address not ok\n44.0.0.2\n"},
        {"namesrv; namesrv 1.2.3.4; namesrv x; namesrv",
         "Nameserver not set\nNameserver IP address not ok\nNameserver is: 1.2.3.4\n"},
        {"subnet 44.1.0.0/16; subnet; subnet x; subnet",
         "subnet is 44.1.0.0/16.\ninvalid IP subnet\nsubnet is default.\n"},
        {"ping", "ping <IP>\n"},
        {"ifconf eth0", "Unknown Interface 'eth0'\n"},
        {"iproute add 1.0.0.0/8 slip x; iproute delete 1.0.0.0/8 slip", "<NET> <INTERFACE> <IP>\n<NET>\n"},
        {"arp add 1.1.1.1 ax25", "MAC-Address missing\narp add <IP> <INTERFACE> <MACADDRESS/CALL> [<VIACALL>]\n"},
        {"arp delete 1.1.1.1 x; arp delete 1.1.1.1 slip",
         "Unknown Interface.\n<IP> <INTERFACE>\nARP entry not found.\n"},
        {"comph add n0a ax25dg", "<MACADR> <INTERFACE>\n"},
        {"mcroute add 224.0.0.1 ax25dg -> netrom",
         "Hardware address necessary for interface NETROM\n"
         "Syntax: <ip> <interface> [<macaddress>] -> <interface> [<macadress>]\n"},
        {"iptrans add 1.1.1.1 x; iptrans delete 1.1.1.1", "Invalid IP-Address 'x'\nError deleting 1.1.1.1\n"},
        {"ipdump -i x; ipdump net x", "Unknown interface 'x'.\nInvalid network address 'x'.\n"},
        {"netstat -i; netstat x", "usage: netstat -[ip]\n"},
    };
    for (const auto& [line, answer] : cases)
        EXPECT_EQ(ip_command(line), answer);
}

TEST_F(Router, StopsAndStartsAgainWithItsTables)
{
    EXPECT_EQ(ip_command("ipstop"), "Stopping IP please wait\n");
    pass_seconds(1);
    EXPECT_TRUE(holds(ip_command("arplist"), "is no command"));
    EXPECT_EQ(send_to("44.0.0.2"), "");

    spawn("routed", [] { routed({}); });
    pass_seconds(2);
    EXPECT_TRUE(holds(ip_command("arplist"), "44.0.0.1        SLIP    SDEV0"));
}

// Neither a datagram that the router had not yet taken when the node was reset nor the fragments that it kept of
// another are traffic of the node that boots after the reset.
TEST_F(Router, AResetForgetsWhatWasHeardBeforeIt)
{
    const Datagram request = make_echo_request(host_ip, node_ip, 100);
    from_slip(fragment_of(request, 0, 64));
    netif_deliver_slip(wire_bytes(make_echo_request(host_ip, node_ip)), "SDEV0");
    node_reset();

    start_ip();
    from_slip(fragment_of(request, 64, 108));
    EXPECT_EQ(take_traffic(), "");
}

} // namespace
} // namespace kelo::test
