#include "convers/info_commands.h"

#include "convers/channel.h"
#include "convers/destination.h"
#include "convers/output.h"
#include "convers/permlink.h"
#include "convers/state.h"
#include "os/file.h"

namespace kelo {
namespace {

constexpr std::string_view help_file = "conversd.xhf";
constexpr std::string_view section_mark = "@@";
constexpr std::size_t max_help_line = 119;

constexpr std::string_view credits = "This is the chat server of the packet-radio node KELO.\r"
                                     "It links with other convers hosts into one network.\r"
                                     "Written by the KELO developers, who also maintain it.\r"
                                     "The node's operator looks after its links and its help texts.\r"
                                     "Thanks to all stations that keep the network on the air,\r"
                                     "and to everybody who has reported a fault.\r";

bool skip_to_section(File& file, std::string_view key)
{
    while (const auto line = file_gets(file, max_help_line))
        if (line->starts_with(section_mark) && line->substr(section_mark.size()) == key)
            return true;
    return false;
}

// Sends the section `key`, or for an empty one the general help. False when it is missing.
bool cvs_help(std::string_view key, cvs_conn& user)
{
    File file(help_file, FileMode::read);
    if (!file || (!key.empty() && !skip_to_section(file, key)))
        return false;
    while (const auto line = file_gets(file, max_help_line)) {
        if (line->starts_with(section_mark))
            break;
        cvs_printf(user, "%s\r", *line);
    }
    return true;
}

void dump_connections(cvs_conn& sysop)
{
    constexpr std::string_view type_names[] = {"UNKN", "USER", "HOST", "CLOS"};
    cvs_append(sysop, "Connections:\rAdr       Type User   Host   *Via      *up       F\r");
    for (const cvs_conn& conn : cvs_conns)
        cvs_printf(sysop, "%9p %.4s %-6s %-6s %9p %9p %d\r", &conn, type_names[static_cast<int>(conn.type)], conn.name,
                   conn.host, conn.via, conn.sess, conn.sess != nullptr);
}

void dump_tables(cvs_conn& sysop)
{
    dump_connections(sysop);

    cvs_append(sysop, "\rPermlinks:\rAdr       Host  Hostname        *conn\r");
    for (const cvs_permlink* link : permlinks())
        cvs_printf(sysop, "%9p %-6s %-15s %9p\r", link, link->name, link->hostname, link->conn);

    cvs_append(sysop, "\rChannels:\rChan  Fl Topic\r");
    for (const auto& [number, channel] : cvs_channels)
        cvs_printf(sysop, "%5d %02x %.60s\r", number, channel.flags, channel.topic);

    cvs_append(sysop, "\rDestinations:\rName            *link     rtt  lrtt\r");
    for (const auto& [name, dest] : cvs_dests)
        cvs_printf(sysop, "%-15s %9p %4ld %4ld\r", name, dest.link, dest.rtt, dest.lastrtt);
}

} // namespace

Ending cvs_cmd_help(cvs_conn& user, CvsScanner arguments)
{
    arguments.take('/');
    const std::string word = arguments.word();
    const cvs_command* command = cvs_find_command(word, user.type);
    if (!command) {
        cvs_append(user, "No such command...\r");
        return Ending::listing;
    }
    const bool helped =
        word.empty() ? cvs_help("", user) : !command->help_key.empty() && cvs_help(command->help_key, user);
    if (!helped)
        cvs_append(user, "Help on this command not yet implemented...\rWrite it - or try another one :-)\r");
    return Ending::listing;
}

Ending cvs_cmd_uptime(cvs_conn& user, CvsScanner)
{
    const std::uint32_t seconds = cvs_now - std::min(cvs_boot, cvs_now);
    cvs_printf(user, "*** %s@%s is up for %s\r", cvs_server_name, cvs_myhost, cvs_uptime(seconds));
    return Ending::prompt;
}

Ending cvs_cmd_version(cvs_conn& user, CvsScanner arguments)
{
    cvs_printf(user, "*** %s Volleo-Release %s (KLO)\r%s", cvs_server_name, cvs_version, credits);
    if (!arguments.at_end())
        cvs_append(user, "Compiler switches:\r-DCVS_DEBUG  \r");
    return Ending::listing;
}

Ending cvs_cmd_xlist(cvs_conn& user, CvsScanner)
{
    if (!user.sysop) {
        cvs_append(user, not_an_operator);
        return Ending::prompt;
    }
    dump_tables(user);
    return Ending::listing;
}

} // namespace kelo
