#include "flexnet/destinations.h"

#include "runtime/process.h"

#include <vector>

namespace kelo {
namespace {

constexpr std::uint32_t tidy_interval_ms = 3600000;
constexpr std::uint32_t pause_before_removal_ms = 1000;
constexpr std::uint32_t pause_after_removal_ms = 60000;
constexpr std::size_t tidy_stack = 700;

std::vector<fl_dest> table;
std::size_t table_capacity = 0;
int accept_limit = flexnet_unreachable;
pcb* tidy_process = nullptr;

std::size_t crowded_count()
{
    return table_capacity * 3 / 4;
}

std::array<char, ax25_call_length> call_of(const ax25_addr& address)
{
    std::array<char, ax25_call_length> call;
    std::ranges::transform(address.call, call.begin(), [](std::uint8_t shifted) { return char(shifted >> 1); });
    return call;
}

auto rank(const DestinationKey& key)
{
    return std::pair(key.call_text(), key.low_ssid);
}

std::vector<fl_dest>::iterator place_of(const DestinationKey& key)
{
    return std::ranges::lower_bound(table, rank(key), {}, [](const fl_dest& record) { return rank(record.key); });
}

// The record with this call and lowest SSID; a new one if `time` is good enough and there is room.
fl_dest* find_or_enter(const DestinationKey& key, int time)
{
    auto place = place_of(key);
    if (place != table.end() && rank(place->key) == rank(key))
        return &*place;
    if (time == 0 || time >= accept_limit)
        return nullptr;
    if (table.size() + 1 >= crowded_count())
        proc_trigger(tidy_process);
    return table.size() < table_capacity ? &*table.insert(place, {key}) : nullptr;
}

// The time at which the table would be no more than three quarters full.
int fitting_limit()
{
    if (table.size() <= crowded_count())
        return flexnet_unreachable;
    std::vector<int> times(table.size());
    std::ranges::transform(table, times.begin(), [](const fl_dest& record) { return fdest_best(record).time; });
    const auto last_kept = times.begin() + crowded_count() - 1;
    std::ranges::nth_element(times, last_kept);
    return std::min(*last_kept, flexnet_unreachable);
}

bool is_dead(const fl_dest& record)
{
    return std::ranges::all_of(
        record.times, [](int time) { return time == 0 || time == -flexnet_unreachable || time == flexnet_unknown; });
}

// The limit falls at once, and comes back by a quarter each time.
void tidy_table()
{
    while (!proc_ending()) {
        proc_wait_ms(tidy_interval_ms);
        accept_limit = std::min(fitting_limit(), accept_limit + std::max(accept_limit / 4, 1));
        proc_sleep(pause_before_removal_ms);
        std::erase_if(table, is_dead);
        proc_sleep(pause_after_removal_ms);
    }
}

} // namespace

bool DestinationKey::matches(const ax25_addr& address) const
{
    return call == call_of(address) && address.ssid() >= low_ssid && address.ssid() <= high_ssid;
}

DestinationKey fdest_key(const fl_link& entry)
{
    return {call_of(entry.call), std::uint8_t(entry.call.ssid()), std::uint8_t(entry.last_ssid())};
}

void fdest_table_reset(std::size_t capacity)
{
    table.clear();
    table_capacity = capacity;
    table.reserve(capacity);
    accept_limit = flexnet_unreachable;
    tidy_process = nullptr;
}

void fdest_table_start()
{
    tidy_process = proc_new("FGC", tidy_table, tidy_stack);
}

std::span<fl_dest> fdest_table()
{
    return table;
}

int fdest_accept_limit()
{
    return accept_limit;
}

fl_dest* fdest_lookup(const ax25_addr& address)
{
    const DestinationKey first{call_of(address)};
    for (auto record = place_of(first); record != table.end() && record->key.call == first.call; ++record)
        if (record->key.matches(address))
            return &*record;
    return nullptr;
}

FlexRoute fdest_best(const fl_dest& destination)
{
    FlexRoute best;
    for (std::size_t slot = 0; slot < fl_max_links; ++slot)
        if (const int time = destination.times[slot]; time > 0 && time < best.time)
            best = {time, &fl_links()[slot]};
    return best;
}

int fdest_time(const ax25_addr& address)
{
    const fl_dest* destination = fdest_lookup(address);
    return destination ? fdest_best(*destination).time : flexnet_unknown;
}

unsigned fdest_countvia(const fl_link& entry)
{
    return std::ranges::count(table, &entry, [](const fl_dest& record) { return fdest_best(record).entry; });
}

void fl_setdesttime(const DestinationKey& key, const fl_link& entry, std::int64_t time)
{
    if (fdest_ismycall(entry.call))
        return;
    const int capped = static_cast<int>(std::min<std::int64_t>(time, flexnet_unknown));
    fl_dest* destination = find_or_enter(key, capped);
    if (!destination)
        return;
    destination->times[fl_index(entry)] = capped;
    if (capped < flexnet_unknown && capped == fdest_best(*destination).time)
        destination->key.high_ssid = key.high_ssid;
}

void fl_clearslot(const fl_link& entry, SlotKind kind)
{
    for (fl_dest& destination : table) {
        std::int16_t& time = destination.times[fl_index(entry)];
        if (kind == SlotKind::any || (time > 0) == (kind == SlotKind::learned))
            time = 0;
    }
}

} // namespace kelo
