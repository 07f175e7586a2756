#include "flexnet/route_query.h"

#include "ax25/link_table.h"
#include "flexnet/destinations.h"
#include "flexnet/records.h"
#include "runtime/log.h"
#include "runtime/text.h"
#include "session/notice.h"
#include "session/user_table.h"

namespace kelo {
namespace {

constexpr std::size_t header_size = 7;
constexpr std::size_t slot_size = 4;
constexpr std::size_t max_query_length = 240;
constexpr std::uint8_t hop_limit = 81;
constexpr char times_wanted = '`';

// Type, hop counter, flag and the asking user's slot; then the calls from the asking node to the target.
struct Trace {
    std::uint8_t hops = ' ';
    char flag = ' ';
    std::string slot;
    std::string calls;

    std::vector<std::string_view> words() const { return argwords(calls, calls.size()); }

    std::string text(FlexRecord type) const
    {
        return std::string{static_cast<char>(type), static_cast<char>(hops), flag} + slot + calls + '\r';
    }
};

std::optional<Trace> parse(std::string_view text)
{
    if (text.size() <= header_size || trim(text.substr(header_size)).empty())
        return std::nullopt;
    return Trace{static_cast<std::uint8_t>(text[1]), text[2],
                 std::string(text.substr(header_size - slot_size, slot_size)),
                 std::string(trim(text.substr(header_size)))};
}

// Null when none of the calls is a known destination.
const fl_dest* first_known(const Trace& trace)
{
    for (const std::string_view word : trace.words())
        if (const fl_dest* destination = fdest_lookup(ax25_aton(word)))
            return destination;
    return nullptr;
}

// The entry that leads towards the first of the calls that is a known destination. The calls after it are nearer the
// target, and would send the answer back the way it came. Without a route there, the link to the asking node itself,
// which at link-up is not measured yet, or is still listed as lost from its last link.
const fl_link* way_back(const Trace& trace)
{
    const fl_dest* destination = first_known(trace);
    const fl_link* entry = destination ? fdest_best(*destination).entry : nullptr;
    return entry && entry->connection ? entry : fl_find(ax25_aton(trace.calls));
}

void answer(const Trace& trace)
{
    const ax25_addr origin = ax25_aton(trace.calls);
    if (ax25_cmp(origin, l2_mycall()))
        user_notify(leading_number(trace.slot), trace.calls);
    else if (const fl_link* entry = fdest_ismycall(origin) ? fl_find(origin) : way_back(trace))
        fl_sendtext(entry->connection, trace.text(FlexRecord::route_answer));
}

// Puts the hop over `entry` before the target, which is the last of the trace's calls.
void extend(Trace trace, const fl_link& entry, const ax25_addr& target)
{
    std::string before = trace.calls.substr(0, trace.calls.size() - trace.words().back().size());
    for (const ax25_addr& digi : entry.digis())
        before += strlwr(ax25_ntoa(digi)) + ' ';
    const bool has_arrived = fl_callmatch(entry, target);
    const std::string rest = has_arrived ? formatted("%a", target) : formatted("%a %a", entry.call, target);
    const std::string time = trace.flag == times_wanted ? formatted("(%u) ", fl_linktime(entry)) : "";

    if (!has_arrived) {
        trace.calls = before + rest;
        fl_sendtext(entry.connection, trace.text(FlexRecord::route_query));
    }
    if (has_arrived || trace.flag == times_wanted) {
        trace.calls = before + time + rest;
        answer(trace);
    }
}

void follow(Trace trace)
{
    ++trace.hops;
    const std::vector<std::string_view> words = trace.words();
    const ax25_addr target = ax25_aton(words.back());
    fl_dest* destination = fdest_lookup(target);

    // A query for the node itself has arrived, however often the asking side put the node into the path.
    const auto is_own = [](std::string_view word) { return ax25_cmp(ax25_aton(word), l2_mycall()); };
    if (fdest_ismycall(target)) {
        answer(trace);
    } else if (std::ranges::count_if(words, is_own) != 1) {
        netlog("Loop to %s detected", words.back());
        if (destination)
            std::ranges::replace_if(destination->times, [](int time) { return time > 0; }, 0);
    } else if (!destination) {
        netlog("?: %a", target);
    } else if (const fl_link* entry = fdest_best(*destination).entry) {
        extend(trace, *entry, target);
    }
}

} // namespace

void fl_askroute(const ax25_addr& target, bool with_times)
{
    follow({.flag = with_times ? times_wanted : ' ',
            .slot = formatted("%4d", user_slot()),
            .calls = formatted("%a %a", l2_mycall(), target)});
}

void fl_routequery(std::string_view text)
{
    const std::optional<Trace> trace = parse(text);
    if (!trace)
        return;
    if (trace->hops >= hop_limit || text.size() > max_query_length)
        netlog("%s", text);
    else
        follow(*trace);
}

void fl_routeanswer(std::string_view text)
{
    std::optional<Trace> trace = parse(text);
    if (!trace || trace->hops >= hop_limit)
        return;
    ++trace->hops;
    answer(*trace);
}

} // namespace kelo
