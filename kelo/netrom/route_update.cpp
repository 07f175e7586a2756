#include "netrom/route_update.h"

#include "ax25/link_table.h"
#include "command/node_config.h"
#include "runtime/log.h"

namespace kelo {
namespace {

ax25_addr entered_call;
ip_net own_subnet;

void store_options(nr_node& node, const OptionList& options)
{
    node.options = options;
    node.hidden = options.alias().value_or("").starts_with('#');
}

void node_setopts(nr_node& node, const OptionList& options)
{
    if (node.options == options)
        return;
    store_options(node, options);
    for (nr_route& route : node.routes)
        route.options_announced = false;
}

bool is_worth_entering(uint8_t quality)
{
    return quality >= node_config.router.minQual && quality > nr_minqual();
}

bool is_worth_entering(uint16_t time, uint8_t hops, const OptionList& options)
{
    const bool nameless = options.empty() || options.starts_with_blank_alias();
    return time < nr_horizon && hops < unreachable_hops && !(node_config.router.filter && nameless);
}

// The alias and the subnet move on to the new call.
void withdraw_own_call(const ax25_addr& call)
{
    nr_node* node = node_find(call);
    if (!node)
        return;
    node->options = {};
    inp_update(local_link(), call, unreachable_time, unreachable_hops);
    nodes_drop_lost();
}

} // namespace

void nr_update(const nr_link& link, const ax25_addr& call, uint8_t quality, std::optional<std::string_view> alias)
{
    if (link.type == LinkType::inp3) {
        netlog("Link %d: got quality (Type %d)", link.index, link.type);
        return;
    }
    nr_node* node = is_worth_entering(quality) ? node_add(call) : node_find(call);
    if (!node)
        return;
    nr_route& route = node->routes[link.index];
    route.quality = quality < nr_minqual() ? 0 : quality;
    route.obsolescence = node_config.router.obsInit;
    if (alias)
        node_setalias(*node, *alias);
    node_route(*node);
}

void inp_update(const nr_link& link, const ax25_addr& call, uint16_t time, uint8_t hops, const OptionList& options)
{
    if (link.type != LinkType::inp3) {
        netlog("got linktime");
        return;
    }
    nr_node* node = is_worth_entering(time, hops, options) ? node_add(call) : node_find(call);
    if (!node)
        return;
    const bool out_of_reach = time > nr_horizon || hops > unreachable_hops;
    nr_route& route = node->routes[link.index];
    route.reported_time = out_of_reach ? unreachable_time : time;
    route.reported_hops = out_of_reach ? unreachable_hops : hops;
    node_route(*node);
    if (!options.empty() && (node->options.empty() || node->neighbour == link.l2))
        node_setopts(*node, options);
}

void node_setalias(nr_node& node, std::string_view alias)
{
    if (!ax25_cmp(node.call, l2_mycall()) && (node.options.empty() || node.options.holds_only_alias()))
        store_options(node, OptionList::of(alias));
}

void node_addlocal(const ax25_addr& call, uint8_t quality, std::string_view alias)
{
    if (!ax25_cmp(call, l2_mycall()))
        inp_update(local_link(), call, qual2time(quality), 1, OptionList::of(alias));
}

void nr_setmynode()
{
    if (!ax25_cmp(entered_call, l2_mycall()))
        withdraw_own_call(entered_call);
    entered_call = l2_mycall();
    inp_update(local_link(), entered_call, 0, 0, OptionList::of(node_config.router.alias, own_subnet));
}

void nr_setsubnet(const ip_net& subnet)
{
    own_subnet = subnet;
    nr_setmynode();
}

void route_update_reset()
{
    entered_call = {};
    own_subnet = {};
}

} // namespace kelo
