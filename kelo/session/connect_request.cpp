#include "session/connect_request.h"

#include "ax25/call_list.h"
#include "ax25/frame.h"
#include "ax25/hooks.h"
#include "ax25/link_table.h"
#include "ax25/receive.h"
#include "ax25/requests.h"
#include "command/module.h"
#include "runtime/log.h"
#include "runtime/process.h"
#include "session/ax25_endpoint.h"
#include "session/incoming.h"

namespace kelo {
namespace {

constexpr unsigned via_copy_reserve = 27;
constexpr unsigned buffers_for_new_link = 33;

bool is_partner_of_node(const ax25_path& received, int port)
{
    return ax25_cmp(received.dest, l2_mycall()) && flexnet_hooks.fl_ispartner(received.source, port);
}

bool is_router_link(const ax25_path& received, int port)
{
    if (flexnet_hooks.fl_islocal(received.source))
        return false;
    return netrom_hooks.is_node(received.source) || is_partner_of_node(received, port);
}

std::uint8_t service_through_node(const ax25_path& received)
{
    const bool ends_here = !has_digipeaters_ahead(received) || &digi_next(received) == &received.digis().back();
    return ends_here && terminal_hooks.is_termcall(received.dest) ? service_terminal : service_relay;
}

// A link that finds no session stays with the routers' process, which only has to see it end.
void start_session(l2link& link, std::uint8_t default_service)
{
    const std::uint8_t service =
        plug_offer_connect(link.remote(), default_service, link.port, static_cast<char>(Layer::ax25));
    if (l7_newuser(&link, ax25_methods, service))
        return;
    qclear(link.rx_queue);
    l2_disconnect(link);
}

// The answer to a request `through` the node is left to its service, which first has to reach the other end.
void l2crq_accept(OwnedBuffer frame, bool through)
{
    const LockedLink link = buf_avail() >= buffers_for_new_link ? l2_linkalloc() : nullptr;
    if (!link) {
        netlog("No more L2 SAPs or no buffers (%d)", buf_avail());
        l2_replyframe(frame.release(), code_dm_final);
        return;
    }
    const ax25_path received = frame_path(*frame);
    (through ? l2_rx_sabm_new : l2_rx_sabm)(*link, frame.release());
    link->owner = netrom_hooks.router_process();
    if (link->state == LinkState::disconnected)
        return;

    if (through)
        start_session(*link, service_through_node(received));
    else if (!is_router_link(received, link->port))
        start_session(*link, service_commands);
    proc_trigger(link->owner);
}

OwnedBuffer copy_of(const buffer& frame)
{
    OwnedBuffer copy(sgetbuf(via_copy_reserve));
    if (!copy)
        return nullptr;
    copy->data = frame.data;
    copy->length = frame.length;
    copy->port = frame.port;
    l2_classify(*copy);
    return copy;
}

} // namespace

void l2crq_sabm(buffer* frame)
{
    OwnedBuffer sabm(frame);
    const ax25_path path = frame_path(*sabm);
    if (has_digipeaters_ahead(path))
        return;
    const bool through = flexnet_hooks.fl_isproxy(path.dest) && !is_partner_of_node(path, sabm->port);
    if (through || l2_forus(*sabm))
        l2crq_accept(std::move(sabm), through);
}

bool l2crq_via(const buffer& frame)
{
    const ax25_path path = frame_path(frame);
    if (!l2_viaus(path))
        return true;
    if (l2_findlink_rx(frame))
        return false;

    const FrameType type = frame_type(frame);
    if (type == FrameType::sabm && is_command(frame) && calllist_allows(connect_list, path.source))
        if (OwnedBuffer copy = copy_of(frame))
            l2crq_accept(std::move(copy), true);
    return type == FrameType::dm || type == FrameType::ua || type == FrameType::ui;
}

} // namespace kelo
