#include "command/system_info.h"
#include "ip/tcp/tcb.h"
#include "main/startup.h"
#include "services/ftp_server.h"
#include "services/pop3_server.h"
#include "services/smtp_server.h"
#include "services/tcp_server.h"
#include "services/telnet_server.h"
#include "tests/support/fake_connection.h"
#include "tests/support/files.h"
#include "tests/support/scripted_client.h"
#include "tests/support/tcp_peer.h"
#include "tests/unit/services/service_fixture.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace kelo::test {
namespace {

using namespace std::string_literals;

// The verbs need not follow the order of the keys.
enum class Verb { unknown = -1, list, dele, count };
using Rows = std::array<CommandRow<Verb>, 2>;
static_assert(is_command_table(Rows{{{"DELE", Verb::dele}, {"LIST", Verb::list}}}));
static_assert(!is_command_table(Rows{{{"LIST", Verb::list}, {"DELE", Verb::dele}}}));      // unsorted
static_assert(!is_command_table(Rows{{{"DELE", Verb::dele}, {"DELE", Verb::list}}}));      // repeated
static_assert(!is_command_table(Rows{{{"DEL", Verb::dele}, {"LIST", Verb::list}}}));       // unpadded
static_assert(!is_command_table(Rows{{{"DELE", Verb::list}, {"LIST", Verb::list}}}));      // a verb twice, one missing
static_assert(!is_command_table(std::array<CommandRow<Verb>, 1>{{{"DELE", Verb::dele}}})); // fewer rows than verbs

TEST(CommandTable, FindsTheVerbOfTheKeyThatAWordBeginsWith)
{
    constexpr Rows rows{{{"DELE", Verb::dele}, {"LIST", Verb::list}}};
    EXPECT_EQ(command_verb(rows, "dele"), Verb::dele);
    EXPECT_EQ(command_verb(rows, "LISTING"), Verb::list);
    EXPECT_EQ(command_verb(rows, "DEL"), Verb::unknown);
}

struct TcpServers : testing::Test {
    TcpServers() { start_sessions(); }
};

TEST_F(TcpServers, FtpLogsInAndMakesADirectory)
{
    write_file("ftpuser.net", "AB1CD pw\n");
    EXPECT_EQ(converse(ftpd_session, "USER AB1CD\rPASS pw\rMKD sub\rQUIT\r"),
              "220 KELO FTP-Server "s + std::string(sysinfo().build_date) +
                  ".\n331 User name okay, need password.\n230 User logged in, proceed.\n200 Command okay.\n"
                  "221 Service closing control connection.\n");
    EXPECT_TRUE(std::filesystem::is_directory("sub"));
}

TEST_F(TcpServers, Pop3OpensTheMaildropAndCountsItsMessages)
{
    write_file("AB1CD.USR", "");
    write_file("AB1CD.URB", "\1\0\0\0\2\0\0\0"s);
    write_file("00000001.BOX", std::string(48, 'h') + "text\r");
    write_file("00000002.BOX", std::string(48, 'h') + "more text\r");
    EXPECT_EQ(converse(pop3d_session, "USER ab1cd\rPASS any\rSTAT\rQUIT\r"),
              "+OK POP3 server ready\n+OK ab1cd\n+OK ab1cd's maildrop has 2 messages (15 octets)\n+OK 2 15\n+OK\n");
}

TEST_F(TcpServers, SmtpGreetsAndRefusesASenderThatIsNoCallsign)
{
    EXPECT_EQ(converse(smtpd_session, "HELO client\r\nMAIL FROM:<info@example.org>\r\nQUIT\r\n"),
              "220 N0NODE Simple Mail Transfer Service Ready\n250 N0NODE\n"
              "500 No valid sender Callsign: 'info'\n221 N0NODE Service closing transmission channel\n");
}

// A login that checked no password proves nothing: its connection may give way when the table is full, as a
// stranger's does. Only one whose password was checked is held.
struct LoginOverTcp : ServiceFixture {
    struct Case {
        int32_t (*daemon)(Arguments);
        uint16_t port;
        std::string_view teluser; // the file's text; none when empty
        std::vector<std::string_view> typed;
        bool held;
    };

    // Whether the server holds the connection once the client has typed its lines.
    static bool held_after(const Case& login)
    {
        TcpPeer peer;
        peer.node_port = login.port;
        peer.send("S", 0, 0);
        peer.send("A", 1, 1);
        uint32_t seq = 1;
        for (const std::string_view line : login.typed) {
            peer.send("PA", seq, 1, line);
            seq += line.size();
        }
        const TcpSocket connection = tcp_find({node_ip, login.port}, {peer.address, peer.port});
        EXPECT_TRUE(connection && connection->is_open()) << peer.received;
        const bool held = connection && !connection->may_give_way;
        peer.send("R", seq, 0);
        return held;
    }
};

TEST_F(LoginOverTcp, HoldsOnlyAConnectionWhoseLoginCheckedAPassword)
{
    write_file("AB1CD.USR", "");
    write_file("ftpuser.net", "AB1CD pw\n");
    const Case cases[] = {
        {telnetd, 23, "", {"AB1CD\r"}, false},
        {telnetd, 23, "AB1CD -\n", {"AB1CD\r"}, false},
        {telnetd, 23, "AB1CD pw\n", {"AB1CD\r", "pw\r"}, true},
        {pop3d, 110, "", {"USER ab1cd\r", "PASS any\r"}, false},
        {pop3d, 110, "AB1CD -\n", {"USER ab1cd\r", "PASS any\r"}, false},
        {pop3d, 110, "AB1CD pw\n", {"USER ab1cd\r", "PASS pw\r"}, true},
        {ftpd, 21, "", {"USER AB1CD\r", "PASS pw\r"}, true},
    };
    for (const Case& login : cases) {
        std::filesystem::remove("teluser.net");
        if (!login.teluser.empty())
            write_file("teluser.net", login.teluser);
        start(login.daemon, "server");
        EXPECT_EQ(held_after(login), login.held) << login.port << " " << login.typed.front() << login.teluser;
        node_reset();
        for (const DroppedProcess& dropped : proc_take_dropped())
            ADD_FAILURE() << dropped.name;
        start_ip();
    }
    std::filesystem::remove("teluser.net");
}

} // namespace
} // namespace kelo::test
