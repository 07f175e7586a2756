#include "flexnet/router.h"

#include "ax25/link_table.h"
#include "flexnet/destinations.h"
#include "flexnet/maintenance.h"
#include "flexnet/records.h"
#include "flexnet/route_query.h"
#include "flexnet/updates.h"
#include "netrom/work_queue.h"
#include "os/clock.h"
#include "runtime/log.h"
#include "runtime/text.h"

#include <utility>

namespace kelo {
namespace {

constexpr std::uint32_t visit_pause_ms = 1000;
constexpr std::size_t input_stack = 900;
constexpr std::size_t visitor_stack = 800;
constexpr std::size_t max_logged_length = 99;

WorkQueue input;

void take_init(fl_link& partner, std::string_view body)
{
    ByteReader reader(bytes_of(body));
    const int ssid = reader.u8() - '0', first_extra = reader.u8(), second_extra = reader.u8();
    netlog("Init fm %a/%d (%02x %02x)", partner.call, ssid, first_extra, second_extra);
    partner.high_ssid = std::clamp(ssid, 0, ssid_mask >> 1);
    partner.state.init_received = true;
    fl_request_maintenance(partner);
    fl_clearslot(partner, SlotKind::learned);
    fl_senddests(partner);
}

// Only the first answer to the probe last sent measures the link: the partner's answers to nothing and its repeats
// would set any time. A late one is still its answer: it is logged and shown as the last round trip, and leaves the
// link time as it was.
void take_probe_answer(fl_link& partner, std::string_view body)
{
    fl_linkstate& state = partner.state;
    if (!std::exchange(state.probe_outstanding, false))
        return;
    state.last_rtt_ms = msclock() - state.probe_time;
    if (state.last_rtt_ms >= unmeasured_rtt_ms) {
        netlog("Link time > %ld ms", unmeasured_rtt_ms);
        return;
    }
    state.partner_rtt_ms = std::clamp(leading_number(body), 0, 2 * flexnet_unknown) * 100;
    const bool is_first = state.own_rtt_ms == unmeasured_rtt_ms;
    state.own_rtt_ms = is_first ? state.last_rtt_ms : (15 * state.own_rtt_ms + state.last_rtt_ms + 8) / 16;

    const std::int64_t time = std::int64_t{fl_linktime(partner)} + partner.policy.own_penalty;
    fl_setdesttime(fdest_key(partner), partner,
                   partner.policy.flags & LinkPolicy::partner_unlisted ? flexnet_unlisted : time);
}

void take_update(fl_link& partner, std::string_view body)
{
    const TokenMark mark = fl_takedests(partner, body);
    if (mark == TokenMark::request) {
        fl_releasetoken(partner);
    } else if (mark == TokenMark::release) {
        partner.state.token = Token::held;
        fl_maintain(partner);
    }
}

void take_record(fl_link& partner, std::string_view text)
{
    const std::string_view body = text.substr(1);
    switch (static_cast<FlexRecord>(text.front())) {
    case FlexRecord::init:
        return take_init(partner, body);
    case FlexRecord::probe_answer:
        return take_probe_answer(partner, body);
    case FlexRecord::probe:
        fl_sendtext(partner.connection, formatted("1%ld\r", partner.state.own_rtt_ms / 100));
        return fl_senddests(partner);
    case FlexRecord::update:
        return take_update(partner, body);
    case FlexRecord::limit:
        partner.state.partner_limit = std::clamp(leading_number(body), 0, flexnet_unreachable);
        return;
    case FlexRecord::route_query:
        return fl_routequery(text);
    case FlexRecord::route_answer:
        return fl_routeanswer(text);
    }
    if (text.size() <= max_logged_length)
        netlog("%s", text);
}

void take_frame(OwnedBuffer frame)
{
    if (!frame->l2) {
        netlog("!channel is NULL");
        return;
    }
    l2link& connection = *frame->l2;
    if (&connection == &l2_unproto())
        return;

    fl_link* partner = fl_findbylink(connection);
    if (!partner)
        partner = fl_linkup(connection);
    if (!partner)
        netlog("No Link to %d:%a defined", connection.port, connection.remote());
    else if (!frame->received_info().empty())
        take_record(*partner, text_of(frame->received_info()));
}

// One entry a second, used or not, so that each has its turn every 21 seconds.
void visit_links()
{
    for (; !proc_ending(); proc_sleep(visit_pause_ms)) {
        for (fl_link& entry : fl_links()) {
            proc_sleep(visit_pause_ms);
            if (proc_ending())
                return;
            if (entry.in_use())
                fl_maintain(entry);
            if (entry.is_partner())
                fl_senddests(entry);
        }
    }
}

} // namespace

void fdest_reset(std::size_t destinations)
{
    fl_load();
    fdest_ssidfix();
    fdest_table_reset(destinations);
}

void fdest_start()
{
    input.start("FlexLink", take_frame, input_stack);
    proc_new("FlexRTT", visit_links, visitor_stack);
    fdest_table_start();
}

void fl_input(buffer* frame)
{
    input.put(OwnedBuffer(frame));
}

} // namespace kelo
