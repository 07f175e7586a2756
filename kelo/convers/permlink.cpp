#include "convers/permlink.h"

#include "convers/destination.h"
#include "convers/outgoing_link.h"
#include "convers/output.h"
#include "convers/state.h"

#include <cstdlib>
#include <utility>

namespace kelo {
namespace {

// A link that is down is called after 9 s, then after 150 s, and from there on at doubling intervals.
constexpr std::uint32_t first_retry = 9;
constexpr std::uint32_t second_retry = 150;
constexpr std::uint32_t longest_retry = 10800;
constexpr std::uint32_t short_retry = 60;
constexpr std::uint32_t lock_time = 3600;

// The slower a link is, the less it is burdened with pings.
constexpr std::uint32_t first_ping_delay = 60;
constexpr std::int64_t ping_interval_per_rtt = 60;
constexpr std::int64_t shortest_ping_interval = 120;
constexpr std::int64_t longest_ping_interval = 7200;
constexpr std::uint32_t pong_timeout = 7300;
constexpr std::int64_t longest_credible_rtt = 20001;

void retry_in(cvs_permlink& link, std::uint32_t seconds)
{
    link.retry = seconds;
    link.nexttry = cvs_now + seconds;
}

void start_afresh(cvs_permlink& link, std::uint32_t retry)
{
    link.since = link.pingsent = cvs_now;
    link.nextping = cvs_now + first_ping_delay;
    link.tries = 0;
    link.theirrtt = link.ourrtt = 0;
    retry_in(link, retry);
}

void ping(cvs_permlink& link)
{
    if (cvs_now > link.pingsent + pong_timeout) {
        link.theirrtt = link.ourrtt = 0;
        dest_withdraw(link);
    }
    cvs_out(*link.conn, host_line("PING"));
    link.pingsent = cvs_now;
    link.nextping = cvs_now + pong_timeout;
}

void try_again(cvs_permlink& link)
{
    ++link.tries;
    const bool is_first = std::exchange(link.locked, false) || link.retry == first_retry;
    retry_in(link, is_first ? second_retry : std::min(2 * link.retry, longest_retry));
    cvs_connect(link);
}

template <class Predicate>
cvs_permlink* find_link(Predicate matches)
{
    for (std::optional<cvs_permlink>& slot : cvs_links)
        if (slot && matches(*slot))
            return &*slot;
    return nullptr;
}

} // namespace

std::vector<cvs_permlink*> permlinks()
{
    std::vector<cvs_permlink*> links;
    for (std::optional<cvs_permlink>& slot : cvs_links)
        if (slot)
            links.push_back(&*slot);
    return links;
}

cvs_permlink* permlink_find(std::string_view name)
{
    return find_link([&](const cvs_permlink& link) { return link.name == name; });
}

cvs_permlink* permlink_of(const cvs_conn& conn)
{
    return find_link([&](const cvs_permlink& link) { return link.conn == &conn; });
}

bool permlink_add(std::string_view name, const LinkPath& path)
{
    cvs_permlink* link = permlink_find(name);
    if (!link) {
        const auto slot = std::ranges::find_if(cvs_links, [](const auto& candidate) { return !candidate; });
        if (slot == cvs_links.end())
            return false;
        link = &slot->emplace();
    }
    link->name = name;
    link->path = path;
    start_afresh(*link, first_retry);
    return true;
}

void permlink_remove(cvs_permlink& link)
{
    dest_unhook(link);
    std::ranges::find_if(cvs_links, [&](const auto& slot) { return slot && &*slot == &link; })->reset();
}

void permlink_called(cvs_permlink& link, cvs_conn& conn)
{
    link.conn = &conn;
    start_afresh(link, short_retry);
}

void permlink_up(cvs_permlink& link)
{
    dest_withdraw(link);
    start_afresh(link, first_retry);
}

void permlink_down(cvs_permlink& link)
{
    dest_withdraw(link);
    start_afresh(link, link.locked ? lock_time : first_retry);
    if (link.locked)
        ++link.loops;
}

void permlink_unlock(cvs_permlink& link)
{
    link.locked = false;
    start_afresh(link, short_retry);
}

void permlink_pong(cvs_permlink& link, std::int32_t reported)
{
    const std::int64_t measured = std::max<std::int64_t>(std::int64_t{cvs_now} - link.pingsent, 1);
    if (measured > longest_credible_rtt || std::abs(std::int64_t{reported}) > longest_credible_rtt) {
        link.theirrtt = link.ourrtt = 0;
    } else {
        link.ourrtt = static_cast<std::int32_t>(measured);
        link.theirrtt = reported > 0 || reported == rtt_not_measured ? reported : link.ourrtt;
    }
    link.nextping =
        link.pingsent + std::clamp(ping_interval_per_rtt * link.ourrtt, shortest_ping_interval, longest_ping_interval);
    const std::int32_t rtt = link.theirrtt == rtt_not_measured ? link.ourrtt : link.mean_rtt();
    dest_update(link, link.hostname, rtt, link.conn->revision);
}

void permlink_timer()
{
    for (cvs_permlink* link : permlinks()) {
        if (link->host() && cvs_now > link->nextping)
            ping(*link);
        else if (!link->conn && cvs_now > link->nexttry)
            try_again(*link);
    }
}

} // namespace kelo
