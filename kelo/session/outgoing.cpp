#include "session/outgoing.h"

#include "port/port.h"
#include "runtime/log.h"
#include "runtime/text.h"
#include "session/ax25_endpoint.h"
#include "session/handle_pool.h"
#include "session/hooks.h"
#include "session/user_table.h"

namespace kelo {
namespace {

// Where both routers know the target, a NetROM quality between these two is weighed against the FlexNet time.
constexpr int quality_always_netrom = 221;
constexpr int quality_worth_weighing = 40;
constexpr int quality_of_no_time = 240;
constexpr int time_per_quality_step = 5;

bool netrom_is_better(const ax25_addr& target)
{
    if (ax25_cmp(target, l7_nodecall()) || terminal_hooks.is_termcall(target))
        return true;

    const std::optional<int> route = netrom_hooks.route_quality(target);
    const int time = flexnet_hooks.fdest_time(target);
    if (time > flexnet_unreachable)
        return route.has_value();

    const int quality = route.value_or(0);
    if (quality < quality_worth_weighing)
        return false;
    return quality >= quality_always_netrom || time / time_per_quality_step >= quality_of_no_time - quality;
}

// Fills in port and target from the first word.
void parse_target(ConnectRequest& request)
{
    std::string_view word = request.words.front();
    if (const std::optional<int> port = take_port_prefix(word)) {
        request.port = *port;
        request.target = ax25_aton(word);
        return;
    }
    const auto node = request.words.size() == 1 ? netrom_hooks.call_of_alias(word) : std::nullopt;
    request.target = node.value_or(ax25_aton(word));
}

const l7_methods& choose_layer(const ConnectRequest& request, const l7_methods* wanted)
{
    if (request.port != any_port)
        return ax25_methods;
    if (wanted)
        return *wanted;
    return netrom_is_better(request.target) ? *netrom_hooks.methods : ax25_methods;
}

} // namespace

std::optional<int> take_port_prefix(std::string_view& word)
{
    const std::size_t colon = word.find(':');
    const auto port = colon == std::string_view::npos ? std::nullopt : parse_number(word.substr(0, colon));
    if (!port || *port < 0 || *port >= port_count)
        return std::nullopt;
    word.remove_prefix(colon + 1);
    return static_cast<int>(*port);
}

l7_handle* l7_connect(l7_handle* handle, const l7_methods* methods, pcb* owner, const ax25_addr& source,
                      const ax25_addr& own_call, std::span<const std::string_view> words,
                      std::span<const ax25_addr> via)
{
    const user_session* session = proc_session();
    if (words.empty() || (session && session->sysop_barred) || !mailbox_hooks.may_connect(source))
        return nullptr;
    if (!handle)
        handle = l7_alloc();
    if (l7_avail() == 0 || !handle || !handle->is_free()) {
        netlog("!No more L7SAPs (%d)", l7_used());
        return nullptr;
    }
    l7_claim(*handle);

    ConnectRequest request{.source = source, .own_call = own_call, .owner = owner, .words = words, .via = via};
    parse_target(request);
    const l7_methods& layer = choose_layer(request, methods);
    void* object = layer.connect(request);
    if (!object) {
        l7_release(*handle);
        return nullptr;
    }
    *handle = {&layer, object};
    return handle;
}

l7_handle* l7_open(const l7_methods* methods, pcb* owner, const ax25_addr& source, const ax25_addr& own_call,
                   std::span<const std::string_view> words, std::span<const ax25_addr> via)
{
    return l7_connect(nullptr, methods, owner, source, own_call, words, via);
}

} // namespace kelo
