#include "ax25/heard_list.h"

#include "ax25/frame.h"
#include "ax25/port_record.h"
#include "ax25/tnc_config.h"
#include "command/subcommand.h"
#include "port/port_argument.h"
#include "runtime/text.h"
#include "runtime/user.h"

#include <algorithm>
#include <functional>

namespace kelo {
namespace {

// Sorted by call and SSID. Whoever prints works on a copy, so the list needs no lock.
std::vector<mh_entry> entries;
size_t capacity;

auto sort_key(const ax25_addr& call)
{
    return std::pair(call.call, call.ssid());
}

auto place_of(const ax25_addr& station)
{
    return std::ranges::lower_bound(entries, sort_key(station), {},
                                    [](const mh_entry& entry) { return sort_key(entry.call); });
}

mh_entry* find_entry(const ax25_addr& station)
{
    const auto place = place_of(station);
    return place != entries.end() && ax25_cmp(place->call, station) ? &*place : nullptr;
}

// A static entry makes way only when there is no other.
void drop_oldest()
{
    const auto persistence = [](const mh_entry& entry) {
        return std::pair(entry.is_static, entry.is_static ? 0 : entry.time);
    };
    entries.erase(std::ranges::min_element(entries, {}, persistence));
}

mh_entry& mh_insert(const ax25_addr& station)
{
    if (mh_entry* known = find_entry(station))
        return *known;
    if (entries.size() == capacity)
        drop_oldest();
    return *entries.insert(place_of(station), {.call = ax25_copy(station)});
}

bool is_on()
{
    return tnc_options.heard != 0 && capacity > 0;
}

void cmd_add(std::string_view arguments)
{
    ax25_addr station;
    if (const auto port = parse_port_station(station, arguments))
        mh_addstatic(*port, station);
}

constexpr subcmd_row sysop_commands[] = {
    {"add", cmd_add, "add <port> <call> permanently to MH-List"},
    {"list", [](std::string_view) { mh_print(); }, "list permanent entries"},
};

struct Selection {
    size_t lines = SIZE_MAX;
    std::optional<int> port = {};
    std::string_view prefix = {};
};

// A small number is a port, a larger one the number of lines.
Selection parse_selection(std::string_view word)
{
    if (word.empty())
        return {.lines = port_count + 1};
    const std::optional<int64_t> number = parse_number(word);
    if (!number)
        return {.prefix = word};
    if (*number > port_count)
        return {.lines = static_cast<size_t>(leading_number(word))};
    return {.port = leading_number(word)};
}

bool is_selected(const mh_entry& entry, const Selection& selection)
{
    return entry.bytes != 0 && port_allowed(entry.port) && selection.port.value_or(entry.port) == entry.port &&
           starts_with_nocase(ax25_ntoa(entry.call), selection.prefix);
}

void print_heading()
{
    user_printf(" p:call      - date     time         rxbytes\n");
}

} // namespace

void mh_init(size_t size)
{
    capacity = size;
    entries.clear();
    entries.reserve(size);
}

size_t mh_capacity()
{
    return capacity;
}

void mh_enable(bool on)
{
    tnc_options.heard = on;
    if (!on)
        entries.clear();
}

void mh_heard(const buffer& frame)
{
    const ax25_addr station = digi_heardfrom(frame_path(frame));
    if (!is_on() || !(ax25_valid(station) || find_entry(station)))
        return;
    mh_entry& entry = mh_insert(station);
    if (entry.is_static && entry.port != frame.port)
        return;
    entry.port = frame.port;
    entry.time = os_time();
    entry.bytes += frame_bytes(frame).size();
}

std::optional<int> mh_port(const ax25_addr& station)
{
    if (const mh_entry* exact = find_entry(station))
        return exact->port;
    const auto same_call = place_of({.call = station.call});
    if (same_call != entries.end() && ax25_cmpcall(same_call->call, station))
        return same_call->port;
    return std::nullopt;
}

std::vector<mh_entry> mh_copy()
{
    return entries;
}

bool mh_addstatic(int port, const ax25_addr& station)
{
    if (!is_on() || !l2_port(port))
        return false;
    mh_insert(station) = {ax25_copy(station), static_cast<uint8_t>(port), true, os_time(), 0};
    return true;
}

void mh_print()
{
    if (!is_on())
        return;
    print_heading();
    for (const mh_entry& entry : mh_copy())
        user_printf("%2d:%-10.10a- %lt%12lu%s\n", entry.port, entry.call, entry.time, entry.bytes,
                    entry.is_static ? " (static)" : "");
}

void cmd_mheard(std::string_view arguments)
{
    if (user_is_sysop() && !skipwhite(arguments).empty()) {
        subcmd_exec(sysop_commands, arguments);
        return;
    }
    const Selection selection = parse_selection(nexttok(arguments));
    std::vector<mh_entry> shown = mh_copy();
    std::erase_if(shown, [&selection](const mh_entry& entry) { return !is_selected(entry, selection); });
    std::ranges::stable_sort(shown, std::greater(), &mh_entry::time);
    shown.resize(std::min(shown.size(), selection.lines));

    print_heading();
    for (const mh_entry& entry : shown)
        user_printf("%2d:%-12.12a%lt%12lu\r", entry.port, entry.call, entry.time, entry.bytes);
}

} // namespace kelo
