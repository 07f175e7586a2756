#include "ax25/indication.h"
#include "ip/tcp/stream.h"
#include "ip/tcp/tcb.h"
#include "main/startup.h"
#include "session/handle_pool.h"
#include "session/incoming.h"
#include "session/outgoing.h"
#include "session/user_table.h"
#include "tests/support/radio.h"
#include "tests/support/tcp_peer.h"
#include "tests/unit/ip/ip_fixture.h"

namespace kelo::test {
namespace {

using namespace std::literals;

struct Stream : IpFixture {
    TcpSocket listener = tcp_open("", 0, 80);
    TcpPeer peer;
    uint32_t peer_seq = 1;
    tcp_stream* stream = tcpsap_wrap(peer.connect(listener), ax25_aton("TELNET"));
    l7_handle* handle = l7_alloc();

    Stream()
    {
        l7_claim(*handle);
        *handle = {&tcpsap_methods(), stream};
        EXPECT_EQ(read(), "<0>");
    }

    ~Stream() override { tcpsap_free(tcpsap_stream(*handle)); }

    void type(std::string_view text, std::string_view flags = "A")
    {
        peer.send(flags, peer_seq, 1 + peer.received.size(), text);
        peer_seq += text.size();
    }

    // Information as it is, and indications by their codes.
    std::string read()
    {
        std::string text;
        while (const OwnedBuffer frame{l7_recv(handle)})
            text += frame->is_indication() ? formatted("<%c>", frame->kind) : text_of(frame->received_info());
        return text;
    }

    // What the node has sent since the last call.
    std::string answers()
    {
        peer.hear();
        return peer.received.substr(std::exchange(answers_seen, peer.received.size()));
    }

    size_t answers_seen = 0;
};

TEST_F(Stream, NegotiatesOptions)
{
    const std::pair<std::string_view, std::string_view> dialogue[] = {
        {"\xFF\xFD\x01", "\xFF\xFC\x01"},
        {"\xFF\xFD\x03", "\xFF\xFB\x03"},
        {"\xFF\xFD\x03", ""},
        {"\xFF\xFE\x03", "\xFF\xFC\x03"},
        {"\xFF\xFE\x03", ""},
        {"\xFF\xFE\x83", "\xFF\xFC\x83"},
        {"\xFF\xFB\x01", "\xFF\xFD\x01"},
        {"\xFF\xFB\x01", ""},
        {"\xFF\xFB\x18", "\xFF\xFE\x18"},
        {"\xFF\xFC\x01", "\xFF\xFE\x01"},
        {"\xFF\xFC\x01", ""},
        {"\xFF\xF1", ""},
    };
    for (const auto& [command, answer] : dialogue) {
        type(command);
        EXPECT_EQ(read(), "");
        EXPECT_EQ(answers(), answer);
    }
    telnet_option(*stream, telnet_echo, TelnetOp::request, false);
    telnet_option(*stream, telnet_echo | telnet_peer_side, TelnetOp::request, true);
    EXPECT_EQ(answers(), "\xFF\xFD\x01");
    EXPECT_EQ(telnet_option(*stream, telnet_echo | telnet_peer_side, TelnetOp::query), 0);
    EXPECT_EQ(telnet_option(*stream, 7, TelnetOp::query), -1);
}

TEST_F(Stream, ConvertsTextButNotBinaryData)
{
    type("a\r\n\0\xE2\xFF\xFF"sv);
    EXPECT_EQ(read(), "a\rb\xFF");
    l7_send(handle, information("\xE1\r"));
    EXPECT_EQ(answers(), "a\r\n");

    type("\xFF\xFB\0\xFF\xFD\n\0"sv);
    EXPECT_EQ(read(), "\xFF\xFD\n\0"sv);
    telnet_option(*stream, telnet_binary, TelnetOp::set, true);
    l7_send(handle, information("\xFF\r"));
    EXPECT_EQ(answers(), "\xFF\xFD\0\xFF\r"sv);
}

TEST_F(Stream, ACommandMayArriveInPiecesOrNeverEnd)
{
    std::string text;
    for (const char byte : "a\xFF\xFA\x18xy\xFF\xF0z\xFF\xFA\x18q"sv) {
        type({&byte, 1});
        text += read();
    }
    type("", "FA");
    EXPECT_EQ(text + read(), "az<1>");
    EXPECT_EQ(peer.hear(), "FA 1 15;");
}

TEST_F(Stream, TheEndComesOnlyAfterAllData)
{
    type(std::string(600, '\n') + std::string(300, 'x'), "FA");
    {
        const Shortage shortage(100);
        EXPECT_EQ(read(), "");
    }
    EXPECT_EQ(l7_rxwaiting(handle), 6U);
    EXPECT_EQ(read(), std::string(300, 'x') + "<1>");
}

TEST_F(Stream, ASilentPeerIsALinkFailure)
{
    for (int frame = 0; frame < 7; ++frame)
        l7_send(handle, information(std::string(224, 'x')));
    EXPECT_FALSE(l7_cansend(handle));
    pass_seconds(480, 60);
    EXPECT_TRUE(l7_cansend(handle));
    EXPECT_EQ(read(), "<4>");
}

TEST_F(Stream, AGivenUpConnectionIsCollectedAndStillDeliversItsOutput)
{
    type("unread");
    l7_send(handle, information("bye"));
    l7_close(handle);
    settle();
    EXPECT_EQ(l7_used(), 0U);
    EXPECT_EQ(answers(), "bye");
    EXPECT_TRUE(holds(ip_command("netstat"), "FINWAIT1"));
}

TEST_F(Stream, CarriesASessionFromTheNodeToItself)
{
    std::string text;
    spawn("CLIENT", [&] {
        const auto open = [](std::string_view target) {
            return l7_open(&tcpsap_methods(), proc_current(), l7_nodecall(), l7_nodecall(), {&target, 1});
        };
        EXPECT_FALSE(open("44.0.0.2") || open("44.0.0.2:0") || open("nowhere:80"));
        l7_handle* client = open("44.0.0.2:80");
        EXPECT_EQ(l7_peerpath(client), "44.0.0.2:80");
        l7_send(client, information("ping\r"));
        while (const OwnedBuffer frame{l7_recvwait(client, 100)})
            text += frame->is_indication() ? "" : text_of(frame->received_info());
        l7_close(client);
    });
    ASSERT_TRUE(l7_newuser(tcpsap_wrap(tcp_accept(listener), ax25_aton("N0TCP")), tcpsap_methods(), service_commands));
    EXPECT_TRUE(run_until([] { return l7_used() == 1; }));
    EXPECT_TRUE(holds(text, "ping <IP>\r"));
    EXPECT_EQ(user_count(), 0U);
}

using StreamOfASession = IpFixture;

// A session that is still at its prompt when the node is reset leaves neither its stream nor its connection behind.
TEST_F(StreamOfASession, EndsWithAReset)
{
    TcpPeer peer;
    std::weak_ptr<tcb> connection;
    {
        const TcpSocket listener = tcp_open("", 0, 80);
        const TcpSocket accepted = peer.connect(listener);
        connection = accepted;
        ASSERT_TRUE(l7_newuser(tcpsap_wrap(accepted, ax25_aton("N0TCP")), tcpsap_methods(), service_commands));
    }
    ASSERT_TRUE(run_until([] { return user_count() == 1; }));
    node_reset();
    EXPECT_TRUE(connection.expired());
    start_ip();
}

} // namespace
} // namespace kelo::test
