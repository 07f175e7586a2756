#include "flexnet/paths.h"

#include "flexnet/destinations.h"
#include "runtime/log.h"

namespace kelo {
namespace {

// A station of the link table can be reached before it has become a destination.
FlexRoute fl_lookuproute(const ax25_addr& address)
{
    const fl_dest* destination = fdest_lookup(address);
    return destination ? fdest_best(*destination) : FlexRoute{flexnet_direct, fl_find(address)};
}

// Puts a digipeater before those that have yet to repeat, behind the `inserted` ones put there before.
void fl_insaddr(ax25_path& path, const ax25_addr& address, std::size_t& inserted)
{
    if (!path.add_digi(ax25_copy(address))) {
        netlog("via-List too long");
        return;
    }
    const std::span<ax25_addr> digis = path.digis();
    std::rotate(std::ranges::find_if_not(digis, &ax25_addr::repeated) + inserted++, digis.end() - 1, digis.end());
}

FlexRoute lead(ax25_path& path)
{
    const ax25_addr next_hop = digi_next(path);
    const FlexRoute route = fl_lookuproute(next_hop);
    if (!route.entry)
        return route;

    std::size_t inserted = 0;
    for (const ax25_addr& digi : route.entry->digis())
        fl_insaddr(path, digi, inserted);
    if (!fl_callmatch(*route.entry, next_hop))
        fl_insaddr(path, route.entry->call, inserted);
    return route;
}

} // namespace

std::uint32_t fl_route(l2link& link)
{
    const FlexRoute route = lead(link.path);
    if (!route.entry)
        return 0;
    link.port = route.entry->port;
    return route.time * 100;
}

std::optional<int> fl_digiport(ax25_path& path)
{
    const FlexRoute route = lead(path);
    return route.entry ? std::optional<int>(route.entry->port) : std::nullopt;
}

} // namespace kelo
