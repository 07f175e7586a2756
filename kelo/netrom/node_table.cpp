#include "netrom/node_table.h"

#include "ax25/link_table.h"
#include "command/node_config.h"
#include "runtime/log.h"
#include "runtime/process.h"
#include "runtime/text.h"

#include <cstdlib>

namespace kelo {
namespace {

constexpr std::string_view missing_alias = "#tmp";

// What a route loses by passing through this node.
constexpr int quality_toll = 5;

// A quality says nothing of hops; they are estimated from it.
constexpr unsigned quality_of_no_hops = 272;
constexpr unsigned quality_per_hop = 8;

constexpr unsigned spare_hops = 8;

// Those of the nodes, in their order. A search that had to visit the nodes themselves would miss the cache at each
// step.
std::vector<uint64_t> keys;

uint64_t sort_key(const ax25_addr& address)
{
    uint64_t key = 0;
    for (const uint8_t byte : address.call)
        key = key << 8 | byte;
    return key << 8 | address.ssid();
}

size_t place_of(uint64_t key)
{
    return std::ranges::lower_bound(keys, key) - keys.begin();
}

unsigned route_hops(const nr_link& link, const nr_route& route)
{
    if (link.uses_qualities())
        return (quality_of_no_hops - route.quality) / quality_per_hop;
    return route.reported_hops + 1U;
}

bool is_lost(const std::unique_ptr<nr_node>& node)
{
    const auto believes_in_it = [&node](const nr_link& link) {
        return link.type == LinkType::inp3 && node->routes[link.index].announced_time < unreachable_time;
    };
    return !node->neighbour && node->broadcast_quality == 0 && std::ranges::none_of(neighbour_links(), believes_in_it);
}

std::string alias_of(const nr_node& node, Format<size_t> complaint)
{
    const std::string_view alias = node.options.alias().value_or(missing_alias);
    if (alias.size() > alias_length)
        netlog(complaint, alias.size());
    return std::string(alias.substr(0, alias_length));
}

} // namespace

const ax25_addr& l3rtt_call()
{
    static const ax25_addr call = ax25_aton("L3RTT");
    return call;
}

void node_table_init(size_t capacity)
{
    node_table.nodes.clear();
    node_table.nodes.reserve(capacity);
    node_table.capacity = capacity;
    keys.clear();
    keys.reserve(capacity);
    nr_horizon = unreachable_time;
}

nr_node* node_find(const ax25_addr& call)
{
    const uint64_t key = sort_key(call);
    const size_t place = place_of(key);
    return place < keys.size() && keys[place] == key ? node_table.nodes[place].get() : nullptr;
}

nr_node* node_add(const ax25_addr& call)
{
    if (nr_node* known = node_find(call))
        return known;
    if (node_count() > node_table.threshold())
        proc_trigger(node_table.cleaner);
    if (node_count() >= node_table.capacity) {
        netlog("Node table full (%d entries)", node_count());
        return nullptr;
    }
    if (ax25_cmp(call, l3rtt_call()) || !ax25_valid(call)) {
        netlog("Invalid call %a", call);
        return nullptr;
    }
    const uint32_t tfrack = node_config.transport.tfrack;
    const size_t place = place_of(sort_key(call));
    keys.insert(keys.begin() + place, sort_key(call));
    nr_node* node = node_table.nodes.insert(node_table.nodes.begin() + place, std::make_unique<nr_node>())->get();
    node->call = ax25_copy(call);
    node->rtt_mean = 4 * tfrack;
    node->rtt_deviation = tfrack / 2;
    node->retry_time = tfrack;
    return node;
}

void nodes_drop_lost()
{
    std::erase_if(node_table.nodes, is_lost);
    keys.clear();
    for (const auto& node : node_table.nodes)
        keys.push_back(sort_key(node->call));
}

nr_node* node_after(const ax25_addr& call)
{
    const size_t place = place_of(sort_key(call) + 1);
    return place < keys.size() ? node_table.nodes[place].get() : nullptr;
}

uint32_t route_time(const nr_link& link, const nr_route& route)
{
    if (link.type == LinkType::inp3)
        return link.time + route.reported_time;
    if (link.uses_qualities() && route.obsolescence != 0)
        return link.time + qual2time(route.quality);
    return unreachable_time;
}

void node_route(nr_node& node)
{
    const nr_link* best = nullptr;
    node.time = unreachable_time;
    node.hops = unreachable_hops;
    for (const nr_link& link : nr_links) {
        const nr_route& route = node.routes[link.index];
        const uint32_t time = route_time(link, route);
        if (time >= node.time || route_hops(link, route) >= unreachable_hops)
            continue;
        best = &link;
        node.time = time;
        node.hops = route_hops(link, route);
    }
    node.quality = std::max(0, time2qual(node.time) - quality_toll);

    if (best) {
        node.slime_trail = 0;
        node.neighbour = best->l2;
        node.obsolescence = best->uses_qualities() ? node.routes[best->index].obsolescence : node_config.router.obsInit;
        return;
    }
    node.obsolescence = node.slime_trail;
    if (node.slime_trail == 0)
        node.neighbour = nullptr;
}

void node_learn(nr_node& node, l2link& connection)
{
    node.neighbour = &connection;
    node.slime_trail = node_config.router.obsInit;
}

void node_unlearn(nr_node& node)
{
    if (node.slime_trail == 0)
        return;
    node.slime_trail = 0;
    node.neighbour = nullptr;
}

void nodes_unlearn(const l2link& connection)
{
    for (const auto& node : node_table.nodes)
        if (node->neighbour == &connection)
            node_unlearn(*node);
}

void node_touch(const ax25_addr& call)
{
    if (nr_node* node = node_add(call))
        node->broadcast_stamp = 0;
}

uint32_t node_count()
{
    return node_table.nodes.size();
}

bool node_known(const ax25_addr& call)
{
    return node_find(call) != nullptr;
}

l2link* node_neighbour(const ax25_addr& call)
{
    const nr_node* node = node_find(call);
    return node ? node->neighbour : nullptr;
}

uint8_t node_quality(const ax25_addr& call)
{
    const nr_node* node = node_find(call);
    return node ? node->quality : 0;
}

std::optional<ax25_addr> node_nbcall(const nr_node& node)
{
    if (!node.neighbour || node.neighbour == &l2_unproto())
        return std::nullopt;
    return ax25_copy(node.neighbour->remote());
}

uint8_t node_ttl(const ax25_addr& call)
{
    const nr_node* node = node_find(call);
    const unsigned lifetime = node_config.transport.lifetim;
    return node ? std::min(lifetime, 2 * node->hops + spare_hops) : lifetime;
}

std::string node_aliastext(const nr_node& node)
{
    return alias_of(node, "alias too long (%d) bytes");
}

std::string node_alias6(const nr_node& node)
{
    return formatted("%-6s", alias_of(node, "Alias too long: %d"));
}

std::optional<ax25_addr> node_byalias(std::string_view alias)
{
    for (const auto& node : node_table.nodes)
        if (equals_nocase(node_aliastext(*node), alias))
            return node->call;
    return std::nullopt;
}

ax25_addr node_byname(std::string_view word)
{
    return node_byalias(word).value_or(ax25_aton(word));
}

int nr_ipnode(ip_addr address, ax25_addr& call)
{
    int best_prefix = 0;
    for (const auto& node : node_table.nodes) {
        const std::optional<ip_net> subnet = node->options.subnet();
        if (subnet && subnet->prefix > best_prefix && subnet->contains(address)) {
            best_prefix = subnet->prefix;
            call = node->call;
        }
    }
    return best_prefix;
}

uint32_t node_rto(const ax25_addr& call)
{
    const nr_node* node = node_find(call);
    return node ? node->retry_time : node_config.transport.tfrack;
}

void node_rttupdate(const ax25_addr& call, uint32_t sample_ms)
{
    nr_node* node = node_find(call);
    if (!node)
        return;
    const int32_t error = static_cast<int32_t>(sample_ms) - node->rtt_mean / 8;
    node->rtt_mean += error;
    node->rtt_deviation += std::abs(error) - node->rtt_deviation / 4;
    const uint32_t estimate = (node->rtt_mean / 4 + node->rtt_deviation) / 2;
    node->retry_time = std::max(estimate, 2 * node_config.transport.tack);
}

void node_table_reset()
{
    node_table_init(0);
    node_table = {};
}

} // namespace kelo
