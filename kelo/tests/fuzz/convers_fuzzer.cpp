// Any lines from two users and two neighbour hosts. The first byte of each line picks who sends it; in the rest '^' is
// the host prefix and '|' a filler that makes the line too long. The hosts get nothing but whole host lines, a user
// gains no rights by himself, the tables stay consistent, and after the stop no buffer is lost.

#include "convers/channel.h"
#include "convers/destination.h"
#include "convers/output.h"
#include "convers/permlink.h"
#include "convers/scanner.h"
#include "session/user_table.h"
#include "tests/support/convers_server.h"
#include "tests/support/fresh_input.h"
#include "tests/support/require.h"
#include "tests/support/test_clock.h"
#include "tests/support/texts.h"

#include <cstdio>

using namespace kelo;
using test::require;

namespace {

constexpr std::size_t filler_length = 1970;

std::string filled(std::string_view line)
{
    std::string text(line);
    if (const std::size_t at = text.find('|'); at != std::string::npos)
        text.replace(at, 1, filler_length, 'x');
    return text + '\r';
}

void check_host_lines(test::Chatter& host)
{
    const std::string output = host.take_output();
    const auto is_link = [&](const cvs_conn& conn) { return conn.is_host() && conn.sess->user.proc == host.owner; };
    if (std::ranges::none_of(cvs_conns, is_link))
        return;
    for (std::string_view rest = output; !rest.empty();) {
        const std::string_view line = test::split_off(rest, '\r');
        require(line.starts_with(host_prefix) && line.size() < cvs_max_line);
        require(line.find_first_of("\n\b") == std::string_view::npos);
    }
}

void check_tables(bool hosts_have_spoken)
{
    for (const cvs_conn& conn : cvs_conns) {
        require(conn.name.size() <= cvs_max_name && (!conn.via || conn.via->is_host()));
        require(!conn.is_user() || conn.is_on(conn.channel));
        require(hosts_have_spoken || !conn.sysop || conn.name == "op");
        for (const cvs_chanref& place : conn.joined)
            require(channel_find(place.channel));
    }
    for (const auto& [number, channel] : cvs_channels)
        require(is_channel_number(number) && channel_count(number) != 0);
    for (const auto& [name, dest] : cvs_dests)
        require(dest.rtt == 0 || (dest.rtt > 0 && dest.link->host()));
}

void play(std::string_view input)
{
    test::ConversServer server;
    const std::array stations{&server.enter("ANN", 5), &server.enter("OP", 5, true), &server.link("west"),
                              &server.link("east", "a")};
    for (test::Chatter* station : stations)
        station->read();
    bool hosts_have_spoken = false;
    while (!input.empty()) {
        const std::size_t sender = static_cast<std::uint8_t>(input.front()) % stations.size();
        input.remove_prefix(1);
        hosts_have_spoken |= sender >= 2;
        stations[sender]->type(filled(test::split_off(input, '\n')));
        check_host_lines(*stations[2]);
        check_host_lines(*stations[3]);
        check_tables(hosts_have_spoken);
        test::advance_clock(1000);
    }
}

} // namespace

// The check for use after return maps megabytes of stand-in stack for each new process, and every run starts five.
extern "C" const char* __asan_default_options()
{
    return "detect_stack_use_after_return=0";
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    test::fresh_input();
    play(text_of({data, size}));
    std::remove("CVSHOST.CFG");
    std::remove("convers.prs");
    require(user_count() == 0 && buf_avail() == buf_total());
    return 0;
}
