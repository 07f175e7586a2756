#include "netrom/find.h"

#include "ax25/frame.h"
#include "ax25/link_table.h"
#include "netrom/ui_queue.h"
#include "os/clock.h"
#include "os/file.h"
#include "port/port.h"
#include "runtime/broadcast_queue.h"
#include "runtime/process.h"
#include "runtime/text.h"
#include "session/user_table.h"

namespace kelo {
namespace {

constexpr std::string_view search_name = "KELO-Search";
constexpr size_t search_stack = 800;
constexpr uint32_t probe_interval_ms = 10'000;
constexpr uint32_t search_duration_ms = 35'000;

constexpr size_t max_line_length = 80;
constexpr size_t max_line_digis = 4;
constexpr unsigned probe_reserve = 150;

// A probe shows the user and the node as digipeaters that it has passed, and so does the answer to it.
constexpr size_t passed_digis = 2;

struct Search {
    unsigned slot;
    ax25_addr wanted;
    ax25_addr user;
};

ax25_path probe_path(const Search& search, std::string_view digipeaters)
{
    ax25_path path{.dest = search.wanted, .source = ax25_copy(l2_mycall())};
    path.add_digi(ax25_copy(search.user));
    path.add_digi(path.source);
    for (ax25_addr& digi : path.digis())
        digi.ssid_byte |= ssid_repeated;
    while (!skipwhite(digipeaters).empty() && path.digi_count < passed_digis + max_line_digis)
        path.add_digi(ax25_aton(nexttok(digipeaters)));
    return path;
}

// A line is "[port:] digipeater...". Without a port the probe is routed.
void send_probe(const Search& search, std::string_view line)
{
    const size_t colon = line.find(':');
    const bool routed = colon == std::string_view::npos;
    const int port = routed ? l2_unproto().default_port : leading_number(line);
    buffer* probe = port >= 0 && port < port_count ? sgetbuf(probe_reserve) : nullptr;
    if (!probe)
        return;
    const ax25_path path = probe_path(search, routed ? line : line.substr(colon + 1));
    build_ui_frame(*probe, port, path, pid_text, bytes_of(search_name), true);
    nr_uisend(probe, routed);
}

void send_probes(const Search& search)
{
    File paths("search.inf", FileMode::read);
    while (const std::optional<std::string> line = file_gets(paths, max_line_length))
        if (!line->empty())
            send_probe(search, *line);
}

// Tells the user when the station is among the frames that wait in the monitor feed.
bool report_if_heard(const Search& search, abo_reader& monitor)
{
    for (buffer frame; abo_get_copy(monitor, frame);) {
        const auto path = frame.is_indication() ? std::nullopt : ax25_read_path(frame.data);
        if (!path || !ax25_cmpcall(path->source, search.wanted))
            continue;
        user_notify(search.slot, path->digi_count <= passed_digis
                                     ? formatted("found %a on port %d\r", search.wanted, frame.port)
                                     : formatted("found %a via %a\r", search.wanted, path->digi.front()));
        return true;
    }
    return false;
}

bool listen(const Search& search, abo_reader& monitor, uint32_t duration_ms)
{
    const uint32_t end = msclock() + duration_ms;
    for (uint32_t now = msclock(); !clock_reached(now, end); now = msclock()) {
        proc_wait_ms(end - now);
        if (report_if_heard(search, monitor))
            return true;
    }
    return false;
}

void search_main(void* argument)
{
    const std::unique_ptr<Search> search(static_cast<Search*>(argument));
    abo_reader monitor;
    mon_subscribe(monitor, proc_current());
    for (uint32_t elapsed = 0; elapsed < search_duration_ms; elapsed += probe_interval_ms) {
        send_probes(*search);
        if (listen(*search, monitor, std::min(probe_interval_ms, search_duration_ms - elapsed)))
            break;
    }
    abo_unsubscribe(monitor);
}

} // namespace

void cmd_find(std::string_view arguments)
{
    const user_session* session = proc_session();
    if (!session)
        return;
    if (arguments.empty())
        user_printf("Usage: find <call>\n");
    else if (stack_avail() != 0)
        proc_spawn(search_name, search_main, search_stack,
                   new Search{session->slot, ax25_aton(arguments), session->call});
}

} // namespace kelo
