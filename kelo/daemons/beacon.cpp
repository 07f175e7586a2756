#include "daemons/beacon.h"

#include "ax25/frame.h"
#include "ax25/link_table.h"
#include "command/module.h"
#include "command/subcommand.h"
#include "daemons/period.h"
#include "netrom/ui_queue.h"
#include "os/file.h"
#include "port/port.h"
#include "runtime/log.h"
#include "runtime/process.h"
#include "runtime/text.h"
#include "runtime/user.h"

#include <limits>

namespace kelo {
namespace {

constexpr std::uint32_t round_ms = 5000;
constexpr unsigned beacon_reserve = 150;

struct Beacon {
    int port = 0;
    ax25_path path{}; // the source is filled in at each sending
    std::string text;
    Period period{};
};

// The newest first.
std::vector<Beacon> beacons;

bool is_port(std::optional<std::int64_t> number)
{
    return number && *number >= 0 && *number < port_count;
}

// False when buffers are short. Never switches processes.
bool send_beacon(const Beacon& beacon)
{
    buffer* frame = sgetbuf(beacon_reserve);
    if (!frame)
        return false;
    ax25_path path = beacon.path;
    path.source = l2_mycall();
    build_ui_frame(*frame, beacon.port, path, pid_text, bytes_of(beacon.text));
    nr_uisend(frame, false);
    return true;
}

std::optional<Beacon> parse_beacon(std::string_view words)
{
    const auto interval = parse_number(nexttok(words), 0);
    const auto port = parse_number(nexttok(words), 0);
    if (!interval || *interval < 0 || *interval > std::numeric_limits<std::int32_t>::max() || !is_port(port))
        return std::nullopt;

    Beacon beacon;
    beacon.port = static_cast<int>(*port);
    beacon.period = {static_cast<std::uint32_t>(*interval), os_time()};
    beacon.path.dest = ax25_aton(nexttok(words));
    for (std::string_view word = nexttok(words); !equals_nocase(word, "text"); word = nexttok(words))
        if (word.empty() || !beacon.path.add_digi(ax25_aton(word)))
            return std::nullopt;
    beacon.text = words;
    return beacon.text.size() <= max_info_length ? std::optional(beacon) : std::nullopt;
}

void beacon_add(std::string_view arguments)
{
    if (const auto beacon = parse_beacon(arguments))
        beacons.insert(beacons.begin(), *beacon);
    else
        user_printf("<interval [s]> <portnr> <tocall> { <viacall> } text [<beacontext>]\n");
}

void beacon_delete(std::string_view arguments)
{
    const std::int64_t number = parse_number(trim(arguments)).value_or(0);
    if (number <= 0)
        user_printf("delete <beacon number>");
    else if (number > std::ssize(beacons))
        user_printf("Beacon %ld not found\n", number);
    else
        beacons.erase(beacons.begin() + static_cast<std::ptrdiff_t>(number - 1));
}

// The table may change while the user is awaited, so the listing is complete before it is printed.
void beacon_list(std::string_view)
{
    std::string listing;
    unsigned number = 0;
    for (const Beacon& beacon : beacons) {
        listing += formatted("Beacon%3d: port %d to %a%s", ++number, beacon.port, beacon.path.dest,
                             beacon.path.digis().empty() ? "" : " via");
        for (const ax25_addr& digi : beacon.path.digis())
            listing += formatted(" %a", digi);
        listing += formatted(" repeated every %lds.\n           Next send at %t text:\n           %s\n",
                             beacon.period.interval, beacon.period.last + beacon.period.interval, beacon.text);
    }
    user_print(listing);
}

void cmd_beacon(std::string_view arguments)
{
    static constexpr auto subcommands = std::to_array<subcmd_row>({
        {"add", beacon_add, "add beacon"},
        {"delete", beacon_delete, "delete beacon"},
        {"list", beacon_list, "list beacons"},
    });
    subcmd_exec(subcommands, arguments);
}

constexpr cmd_row commands[] = {{"beacon", 6, cmd_beacon, "!beacon commands"}};
constexpr module_desc beacon_module{.commands = commands, .number = 3};

void send_due_beacons()
{
    const UnixTime now = os_time();
    for (Beacon& beacon : beacons)
        if (beacon.period.elapsed(now) > beacon.period.interval && send_beacon(beacon))
            beacon.period.advance(now);
}

std::optional<Beacon> parse_file_beacon(Arguments argv)
{
    constexpr std::size_t first_digipeater = 4;
    if (argv.size() < first_digipeater || !is_port(parse_number(argv[2])))
        return std::nullopt;

    Beacon beacon;
    beacon.port = leading_number(argv[2]);
    beacon.path.dest = ax25_aton(argv[3]);
    for (const std::string_view word : argv.subspan(first_digipeater))
        if (!beacon.path.add_digi(ax25_aton(word)))
            return std::nullopt;
    const auto content = file_read(argv[1], max_info_length);
    beacon.text = content ? strrepl(text_of(*content), '\n', '\r') : formatted("File '%s' not found", argv[1]);
    return beacon;
}

} // namespace

int32_t xcmd_beacond(Arguments)
{
    pcb& self = *proc_current();
    self.stop = false;
    const PluggedModule module(beacon_module);
    if (!module)
        return 0;

    netlog("started");
    while (!self.stop && !proc_ending()) {
        proc_wait_ms(round_ms);
        send_due_beacons();
    }
    netlog("stopped");
    beacons.clear();
    return 0;
}

int32_t xcmd_fbeacon(Arguments argv)
{
    if (const auto beacon = parse_file_beacon(argv))
        send_beacon(*beacon);
    else
        user_printf("Usage: %s <file> <port> <call> {<via>}\n", argv[0]);
    return 0;
}

} // namespace kelo
