#include "ip/settings.h"
#include "main/startup.h"
#include "services/dns_cache.h"
#include "services/name_server.h"
#include "services/resolver.h"
#include "tests/unit/services/service_fixture.h"

namespace kelo::test {
namespace {

constexpr Endpoint server{host_ip, 53};
constexpr Endpoint client{host_ip, 4000};

const std::string question = "\2ab\3org\0\0\1\0\1"s;

std::string message(unsigned identifier, unsigned flags, const std::vector<std::string>& answers = {},
                    const std::string& asked = question)
{
    std::string text = be16(identifier) + be16(flags) + be16(1) + be16(answers.size()) + be32(0) + asked;
    for (const std::string& answer : answers)
        text += answer;
    return text;
}

std::string record(unsigned type, uint32_t ttl, const std::string& data)
{
    return "\xC0\x0C" + be16(type) + be16(1) + be32(ttl) + be16(data.size()) + data;
}

const std::string address_record = record(1, 60, "\x2C\1\2\3");

// No answer, only where to ask next: the servers of "org".
std::string referral(unsigned identifier, unsigned flags)
{
    const std::string servers = "\xC0\x0F" + be16(2) + be16(1) + be32(172'800) + be16(4) + "\1a\xC0\x0F";
    return be16(identifier) + be16(flags) + be16(1) + be16(0) + be16(1) + be16(0) + question + servers;
}

unsigned identifier_of(const SentUdp& query)
{
    return static_cast<uint8_t>(query.data.at(0)) << 8 | static_cast<uint8_t>(query.data.at(1));
}

TEST(DnsNames, OnlyWellFormedOnesAreEncoded)
{
    const std::string label(63, 'x');
    const std::string longest = label + '.' + label + '.' + label + '.' + label.substr(2);
    const std::vector<std::pair<std::string, bool>> names{
        {"a.b", true},          {"a.b.", true}, {label, true},   {longest, true}, {label + 'x', false},
        {longest + 'x', false}, {"", false},    {"a..b", false}, {".a", false},   {"a..", false},
    };
    for (const auto& [name, is_valid] : names) {
        Bytes area(600);
        ByteWriter writer(area);
        ASSERT_EQ(dns_encode_name(writer, name), is_valid) << name;
        if (is_valid) {
            EXPECT_EQ(dns_name_text(writer.written(), 0), name.ends_with('.') ? "a.b" : name);
        }
    }
}

TEST(DnsNames, PointersAreFollowedButNeverInCirclesOrOutOfTheMessage)
{
    const std::string head = message(0, 0); // its name is at 12, and it ends at 24
    EXPECT_EQ(dns_name_text(bytes_of(head + "\3www\xC0\x0C"), 24), "www.ab.org");
    EXPECT_EQ(dns_skip_name(bytes_of(head + "\3www\xC0\x0C..."), 24), 30U);

    std::string too_long;
    while (too_long.size() < 250)
        too_long += "\4abcd";
    for (const std::string& name : {"\xC0\x18"s, "\1a\xC0\x18"s, "\xC0\x1A\xC0\x18"s, "\xC0"s, "\xFF\xFF"s, "\xC0\2"s,
                                    "\5abc"s, "\1a"s, '\x40' + std::string(65, '\0'), too_long + "\xC0\x0C"})
        EXPECT_FALSE(dns_name_text(bytes_of(head + name), 24)) << testing::PrintToString(name);
}

struct NameServer : ServiceFixture {
    NameServer() { start(named, "named 44.0.0.1"); }

    // The client's query as it went upstream, with an identifier of its own.
    static SentUdp ask_upstream(const std::string& query = message(7, 0x0100))
    {
        send_udp(client, 53, query);
        const SentUdp forwarded = only_datagram();
        EXPECT_EQ(forwarded.receiver, server);
        EXPECT_EQ(forwarded.data.substr(2), query.substr(2));
        return forwarded;
    }
};

TEST_F(NameServer, OnlyTheRealAnswerIsRelayedAndItServesUntilItsSmallestTtlIsOver)
{
    const std::vector answers{record(5, 300, "\3www\xC0\x0F"), address_record};
    const SentUdp forwarded = ask_upstream();
    const std::string answer = message(identifier_of(forwarded), 0x8180, answers);
    const uint16_t port = forwarded.node_port;
    send_udp({stranger_ip, 53}, port, answer);
    send_udp({host_ip, 54}, port, answer);
    for (const std::string& forged :
         {message(identifier_of(forwarded) ^ 1, 0x8180, answers), message(identifier_of(forwarded), 0x0180, answers),
          message(identifier_of(forwarded), 0x8180, answers, "\2AB\3org\0\0\1\0\1"s),
          message(identifier_of(forwarded), 0x8980, answers), answer.substr(0, 50)})
        send_udp(server, port, forged);
    EXPECT_TRUE(take_udp().empty());

    send_udp(server, port, answer);
    const SentUdp relayed = only_datagram();
    EXPECT_EQ(std::tie(relayed.node_port, relayed.receiver, relayed.data),
              std::tuple(53, client, message(7, 0x8180, answers)));

    pass_seconds(59);
    send_udp(client, 53, message(9, 0x0100));
    EXPECT_EQ(only_datagram().data, message(9, 0x8180, answers));
    EXPECT_EQ(ip_command("dns list +"), "   1 Q: 1 1 ab.org 8180\n"
                                        "        A1: 5 1 ab.org                                               5m 00s\n"
                                        "                www.org\n"
                                        "        A2: 1 1 ab.org                             44.1.2.3          1m 00s\n"
                                        "\n\n\n\n   1 entries 4.1K bytes\n\n");
    pass_seconds(1);
    ask_upstream();
}

TEST_F(NameServer, FailuresAndCutAnswersAreRelayedButNotKept)
{
    const std::string oversized = message(7, 0x8180, {address_record, record(16, 60, std::string(500, 't'))});
    const std::string cut = message(7, 0x8380, {address_record, record(16, 60, std::string(500, 't'))}).substr(0, 512);
    for (const std::string& answer :
         {message(7, 0x8183, {address_record}), message(7, 0x8180), referral(7, 0x8180), oversized, cut,
          message(7, 0x8180, {record(41, 60, "")}), message(7, 0x8180, {record(1, 0, "1234")})}) {
        const SentUdp forwarded = ask_upstream();
        send_udp(server, forwarded.node_port, std::string(answer).replace(0, 2, forwarded.data, 0, 2));
        EXPECT_EQ(only_datagram().data, answer == oversized ? cut : answer);
    }
    EXPECT_TRUE(holds(ip_command("dns list"), "   0 entries"));
}

// A question without recursion, or without checks, draws another answer, which nobody who asked otherwise gets.
TEST_F(NameServer, OnlyQuestionsAskedAlikeShareAnAnswer)
{
    constexpr Endpoint stranger{stranger_ip, 4000};
    send_udp(stranger, 53, message(5, 0x0000));
    const SentUdp not_recursive = only_datagram();
    const SentUdp recursive = ask_upstream();
    const SentUdp unchecked = ask_upstream(message(8, 0x0110));

    send_udp(server, not_recursive.node_port, referral(identifier_of(not_recursive), 0x8080));
    const SentUdp relayed = only_datagram();
    EXPECT_EQ(std::tie(relayed.receiver, relayed.data), std::tuple(stranger, referral(5, 0x8080)));
    send_udp(server, recursive.node_port, message(identifier_of(recursive), 0x8180, {address_record}));
    EXPECT_EQ(only_datagram().data, message(7, 0x8180, {address_record}));
    send_udp(server, unchecked.node_port, message(identifier_of(unchecked), 0x8190, {address_record}));
    EXPECT_EQ(only_datagram().data, message(8, 0x8190, {address_record}));

    send_udp(client, 53, message(9, 0x0100));
    EXPECT_EQ(only_datagram().data, message(9, 0x8180, {address_record}));
    send_udp(client, 53, message(10, 0x0110));
    EXPECT_EQ(only_datagram().data, message(10, 0x8190, {address_record}));
    ask_upstream(message(11, 0x0000));
}

// Unlike a referral, an answer without records that says that the name has no such record is kept.
TEST_F(NameServer, AWordOfNoSuchRecordIsKept)
{
    const std::string zone = "\xC0\x0F" + be16(6) + be16(1) + be32(300) + be16(26) + "\1a\xC0\x0F\xC0\x0F" + be32(1) +
                             be32(2) + be32(3) + be32(4) + be32(300);
    const auto no_such_record = [&](unsigned identifier) {
        return be16(identifier) + be16(0x8180) + be16(1) + be16(0) + be16(1) + be16(0) + question + zone;
    };
    const SentUdp forwarded = ask_upstream();
    send_udp(server, forwarded.node_port, no_such_record(identifier_of(forwarded)));
    EXPECT_EQ(only_datagram().data, no_such_record(7));
    send_udp(client, 53, message(9, 0x0100));
    EXPECT_EQ(only_datagram().data, no_such_record(9));
}

// The OPT record of an answer echoes its asker's cookie, which no other client must see or be refused for.
TEST_F(NameServer, TheOptionsOfAnAnswerGoToItsFirstAskerAlone)
{
    const auto options = [](unsigned extended_code) {
        const std::string cookie = be16(10) + be16(8) + "cookie!!";
        return "\0"s + be16(41) + be16(1232) + be32(extended_code << 24) + be16(cookie.size()) + cookie;
    };
    const auto with = [](std::string answer, const std::vector<std::string>& additional) {
        answer[11] = static_cast<char>(additional.size());
        for (const std::string& record : additional)
            answer += record;
        return answer;
    };
    const std::string answer = message(7, 0x8180, {address_record});
    const SentUdp forwarded = ask_upstream(with(message(7, 0x0100), {options(0)}));
    send_udp({stranger_ip, 4000}, 53, message(8, 0x0100));
    send_udp(server, forwarded.node_port, with(answer, {options(0)}).replace(0, 2, forwarded.data, 0, 2));
    const std::vector<SentUdp> relayed = take_udp();
    ASSERT_EQ(relayed.size(), 2U);
    EXPECT_EQ(std::tie(relayed[0].receiver, relayed[0].data), std::tuple(client, with(answer, {options(0)})));
    EXPECT_EQ(relayed[1].data, message(8, 0x8180, {address_record}));
    send_udp(client, 53, message(9, 0x0100));
    EXPECT_EQ(only_datagram().data, message(9, 0x8180, {address_record}));

    // Neither one whose code the OPT record extends nor one with records behind it is kept.
    const std::string elsewhere = message(7, 0x8180, {address_record}, "\2cd\3org\0\0\1\0\1"s);
    for (const std::string& unusable : {with(elsewhere, {options(1)}), with(elsewhere, {options(0), address_record})})
        dns_cache_add(bytes_of(unusable), dns_recursion_desired);
    EXPECT_TRUE(holds(ip_command("dns list"), "   1 entries"));
}

TEST_F(NameServer, TheSysopsEntryReplacesALearnedOneAndStays)
{
    const SentUdp forwarded = ask_upstream();
    send_udp(server, forwarded.node_port, message(identifier_of(forwarded), 0x8180, {address_record}));
    take_udp();
    EXPECT_EQ(ip_command("dns add a..b 1.2.3.4; dns add ab.org 1.2.3; dns add ab.org. 1.2.3.4"),
              "Illegal name format: 'a..b'\nIllegal IP address format: '1.2.3'\n");
    advance_clock(7'200'000);
    send_udp(client, 53, message(9, 0x0100));
    EXPECT_EQ(only_datagram().data, message(9, 0x8180, {record(1, 3600, "\1\2\3\4")}));
    send_udp(client, 53, message(10, 0x0010));
    EXPECT_EQ(only_datagram().data, message(10, 0x8180, {record(1, 3600, "\1\2\3\4")}));
    stop();
    EXPECT_EQ(ip_command("dns list"), "'dns' is no command\n");
}

TEST_F(NameServer, AFullCacheLearnsAgainWhenEntriesExpire)
{
    const auto learn = [](unsigned type) {
        const std::string answer = message(0, 0x8180, {address_record}, "\1a\0"s + be16(type) + be16(1));
        dns_cache_add(bytes_of(answer), dns_recursion_desired);
        return dns_cache_find(*dns_parse_head(bytes_of(answer))) != nullptr;
    };
    for (unsigned type = 1024; type > 0; --type)
        ASSERT_TRUE(learn(type));
    EXPECT_FALSE(learn(2000));
    advance_clock(60'000);
    EXPECT_TRUE(learn(2000));
}

// A question of its own for each number, "00" to "99".
std::string numbered_question(unsigned number)
{
    return {'\2', static_cast<char>('0' + number / 10), static_cast<char>('0' + number % 10), '\0', '\0', '\1', '\0',
            '\1'};
}

TEST_F(NameServer, AFloodOfQueriesLeavesStacksForUsers)
{
    send_udp(client, 53, message(7, 0x8180, {address_record}));
    send_udp(client, 53, message(7, 0x0100).substr(0, 20));
    send_udp(client, 53, message(7, 0x2900)); // an update
    EXPECT_TRUE(take_udp().empty());

    const size_t stacks = stack_avail();
    for (unsigned identifier = 0; identifier < 100; ++identifier)
        send_udp({stranger_ip, 4000}, 53, message(identifier, 0x0100, {}, numbered_question(identifier)));
    EXPECT_EQ(take_udp().size(), 100U);
    EXPECT_EQ(stack_avail(), stacks - 16);
    pass_seconds(11);
    EXPECT_EQ(stack_avail(), stacks);
    ask_upstream();
}

// A stranger's questions that the upstream server never answers keep nobody else waiting.
TEST_F(NameServer, WhenEveryForwarderWaitsTheOldestQuestionGivesWay)
{
    std::vector<SentUdp> unanswered;
    for (unsigned identifier = 0; identifier < 16; ++identifier) {
        send_udp({stranger_ip, 4000}, 53, message(identifier, 0x0100, {}, numbered_question(identifier)));
        unanswered.push_back(only_datagram());
    }
    const SentUdp forwarded = ask_upstream();
    const auto answer = [](const SentUdp& query, const std::string& asked) {
        send_udp(server, query.node_port, message(identifier_of(query), 0x8180, {address_record}, asked));
    };
    answer(unanswered[0], numbered_question(0));
    EXPECT_TRUE(take_udp().empty());
    answer(unanswered[1], numbered_question(1));
    EXPECT_EQ(only_datagram().receiver, (Endpoint{stranger_ip, 4000}));
    answer(forwarded, question);
    EXPECT_EQ(only_datagram().data, message(7, 0x8180, {address_record}));
}

// The node that booted again knows none of the answers that the one before kept, and asks anew a question that the
// one before was still waiting for.
TEST_F(NameServer, AResetForgetsTheAnswersAndTheQuestionsUnderWay)
{
    const std::string given = message(8, 0x0100, {}, "\2cd\3org\0\0\1\0\1"s);
    ip_command("dns add cd.org 1.2.3.4");
    ask_upstream();
    node_reset();

    start_ip();
    start(named, "named 44.0.0.1");
    ask_upstream();
    ask_upstream(given);
}

using Resolver = ServiceFixture;

TEST_F(Resolver, SomeAnswersNeedNoQuery)
{
    const auto ask = [&](const std::string& line) {
        start(dnsreq, line);
        return output.value_or("waiting");
    };
    EXPECT_EQ(ask("dnsreq 44.1.2.3"), "IP for 44.1.2.3: 44.1.2.3\n");
    EXPECT_EQ(ask("dnsreq ab.org"), "IP for ab.org not resolved\n");
    EXPECT_EQ(ask("dnsreq a b"), "usage: dnsreq <hostname>\n");
    dns_set_server(host_ip);
    EXPECT_EQ(ask("dnsreq a..b"), "IP for a..b not resolved\n");
    EXPECT_TRUE(take_udp().empty());
}

TEST_F(Resolver, ItWaitsTenSecondsForAnAddressFromItsServer)
{
    dns_set_server(host_ip);
    start(dnsreq, "dnsreq ab.org");
    const SentUdp query = only_datagram();
    EXPECT_EQ(query.data.substr(2), message(0, 0x0100).substr(2));
    const std::string answer = message(identifier_of(query), 0x8180, {address_record});
    send_udp({stranger_ip, 53}, query.node_port, answer);
    send_udp({host_ip, 54}, query.node_port, answer);
    send_udp(server, query.node_port, message(identifier_of(query), 0x0180, {address_record}));
    send_udp(server, query.node_port, message(identifier_of(query), 0x8980, {address_record}));
    send_udp(server, query.node_port, message(identifier_of(query), 0x8180, {address_record}, "\2AB\3org\0\0\1\0\1"s));
    send_udp(server, query.node_port,
             message(identifier_of(query), 0x8180, {record(1, 60, "12345"), record(5, 60, "\2ab\0"s)}));
    pass_seconds(9);
    EXPECT_FALSE(output);
    pass_seconds(1);
    EXPECT_EQ(output, "IP for ab.org not resolved\n");

    start(dnsreq, "dnsreq ab.org");
    const SentUdp again = only_datagram();
    send_udp(server, again.node_port, message(identifier_of(again) ^ 1, 0x8180, {address_record}));
    send_udp(server, again.node_port, message(identifier_of(again), 0x8180, {record(5, 60, "\1c\0"s), address_record}));
    EXPECT_EQ(output, "IP for ab.org: 44.1.2.3\n");
}

} // namespace
} // namespace kelo::test
