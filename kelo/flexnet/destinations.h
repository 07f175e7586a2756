// The FlexNet destinations, sorted by call, each with a time for every entry of the link table.
// Nothing here switches processes. Records move whenever the table changes, so keep no pointer across a wait.
#pragma once

#include "flexnet/link_table.h"

namespace kelo {

// A call with a range of SSIDs.
struct DestinationKey {
    std::array<char, ax25_call_length> call{}; // padded with blanks
    std::uint8_t low_ssid = 0;
    std::uint8_t high_ssid = 0;

    std::string_view call_text() const { return {call.data(), call.size()}; }
    bool matches(const ax25_addr& address) const;
};

struct fl_dest {
    DestinationKey key;

    // Positive: what that partner has announced. Negative: what the node has announced to it. Zero: neither.
    std::array<std::int16_t, fl_max_links> times{};
};

struct FlexRoute {
    int time = flexnet_unknown;
    fl_link* entry = nullptr;
};

enum class SlotKind { announced, learned, any };

// The key of an entry's own station.
DestinationKey fdest_key(const fl_link& entry);

// Makes the table empty, with room for `capacity` destinations, and takes any of them again.
void fdest_table_reset(std::size_t capacity);

// Starts the process FGC that tidies the table, once after each reset.
void fdest_table_start();

std::span<fl_dest> fdest_table();

// A new destination is entered only with a time below this limit, which falls as the table fills.
int fdest_accept_limit();

// Null when no destination matches.
fl_dest* fdest_lookup(const ax25_addr& address);

FlexRoute fdest_best(const fl_dest& destination);
int fdest_time(const ax25_addr& address);

// The number of destinations that are best reached through `entry`.
unsigned fdest_countvia(const fl_link& entry);

// Notes the time to a destination through `entry`; 0 withdraws it.
void fl_setdesttime(const DestinationKey& key, const fl_link& entry, std::int64_t time);

// Clears the entry's slot in every destination where it holds a value of that kind.
void fl_clearslot(const fl_link& entry, SlotKind kind);

} // namespace kelo
