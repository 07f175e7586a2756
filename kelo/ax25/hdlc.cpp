#include "ax25/hdlc.h"

#include "ax25/heard_list.h"
#include "ax25/indication.h"
#include "ax25/link_table.h"
#include "ax25/receive.h"
#include "ax25/status.h"
#include "ax25/supervision.h"
#include "ax25/timing.h"
#include "ax25/transfer.h"
#include "ax25/transmit.h"
#include "ax25/transmit_ring.h"
#include "runtime/descriptor_io.h"
#include "runtime/log.h"
#include "runtime/process.h"

#include <vector>

namespace kelo {
namespace {

struct PostedEvent {
    l2link* link;
    LinkEvent event;
};

// Room for every kind of event on every link at once, so that only a runaway owner loses any.
constexpr size_t events_per_link = 7;
constexpr size_t spare_events = 255;

constexpr uint32_t max_preset_retries = 250;

std::vector<PostedEvent> l2_eventring;
size_t event_limit;
uint32_t rounds;

void connect_with_preset_t1(l2link& link)
{
    const uint32_t duration = 3 * link.t1_ms;
    l2_sendctl(link, code_sabm);
    if (link.t1_ms != 0 && duration / link.t1_ms > link.n2)
        link.n2 = std::min(duration / link.t1_ms, max_preset_retries);
}

void send_queued_data(l2link& link)
{
    link.data_event_posted = false;
    if (&link == &l2_unproto())
        l2_sendunproto(link);
    else if (link.state == LinkState::connected || link.state == LinkState::own_busy)
        x_i(link, link.window);
    else
        l2_keep_supervised(link);
}

void answer_offer(l2link& link, bool accept)
{
    if (accept) {
        link.state = LinkState::connected;
        l2_sendctl(link, code_ua_final);
    } else {
        l2_sendu(link, code_dm_final);
        l2_down(link, Indication::disconnected);
    }
}

// The link may have moved on since the event was posted.
void carry_out(l2link& link, LinkEvent event)
{
    const LockGuard guard(link.lock);
    switch (event) {
    case LinkEvent::connect:
        if (link.state == LinkState::setup)
            l2_sendctl(link, code_sabm);
        break;
    case LinkEvent::connect_preset_t1:
        if (link.state == LinkState::setup)
            connect_with_preset_t1(link);
        break;
    case LinkEvent::disconnect:
        l2_dodisc(link);
        break;
    case LinkEvent::receiver_ready:
        link.ready_event_posted = false;
        l2_ownready(link);
        break;
    case LinkEvent::data_queued:
        send_queued_data(link);
        break;
    case LinkEvent::accept:
    case LinkEvent::refuse:
        if (link.state == LinkState::offered)
            answer_offer(link, event == LinkEvent::accept);
        break;
    }
}

void l2_events()
{
    // By index: while we wait for a link's lock, others may post more.
    for (size_t next = 0; next < l2_eventring.size(); ++next)
        carry_out(*l2_eventring[next].link, l2_eventring[next].event);
    l2_eventring.clear();
}

} // namespace

void l2_init(size_t link_count, size_t heard_size)
{
    l2_transmit_ring_init();
    mh_init(heard_size);
    l2_linktable_init(link_count);
    event_limit = spare_events + events_per_link * link_count;
    l2_eventring.clear();
    l2_eventring.reserve(event_limit);
}

void l2_reset()
{
    l2_eventring.clear();
    event_limit = 0;
    rounds = 0;
    layer2_lock = {};
    l2_linktable_init(1);
    mh_init(0);
    l2_transmit_ring_reset();
}

bool l2_event(l2link& link, LinkEvent event)
{
    if (l2_eventring.size() == event_limit) {
        netlog("!%x (%ld) Queue full (%d Byte) txpegel: %d", reinterpret_cast<uintptr_t>(&link), l2_linknumber(link),
               l2_eventring.size() * sizeof(PostedEvent), link.send_ring.count());
        return false;
    }
    l2_eventring.push_back({&link, event});
    return true;
}

void l2_round()
{
    const LockGuard guard(layer2_lock);
    timer_run();
    port_rxdrain(l2_rx);
    l2_events();
    l2_pay_indications();
    ++rounds;
}

uint32_t l2_round_count()
{
    return rounds;
}

void l2_main()
{
    proc_set_timekeeper(proc_current());
    l2_status_init();
    while (!proc_ending()) {
        l2_round();
        os_poll();
    }
}

} // namespace kelo
