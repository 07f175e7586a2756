#include "ax25/dama_round.h"

#include "ax25/hdlc.h"
#include "ax25/supervision.h"
#include "ax25/timing.h"
#include "ax25/transmit.h"
#include "os/clock.h"
#include "port/port.h"
#include "runtime/log.h"
#include "runtime/process.h"

namespace kelo {
namespace {

constexpr uint32_t dama_second = 1024;
constexpr uint32_t wait_step_ms = 10;

constexpr uint8_t best_priority = 2;
constexpr uint8_t inactive_priority = 9;
constexpr uint8_t worst_priority = 16;
constexpr uint8_t idle_visits_per_step = 10;

// How many frames beyond the outstanding ones a user gets while another one is answering.
constexpr unsigned side_burst = 2;

// While it lasts, the master alone sends, and straight to the port's driver.
class MasterTurn {
public:
    MasterTurn(const dama_round& round, int port) : layer2_(layer2_lock), round_(round.number), port_(port)
    {
        port_set_damaround(port_, 0);
    }
    ~MasterTurn() { port_set_damaround(port_, port_dama(port_) == round_ ? round_ : 0); }

private:
    LockGuard layer2_;
    int round_;
    int port_;
};

// Runs `send` on the user's locked link in the master's turn, unless the user leaves while we wait for the locks.
template <class Send>
bool send_for(const dama_round& round, const DamaUser& user, Send send)
{
    if (!user.link)
        return false;
    l2link& link = *user.link;
    const MasterTurn turn(round, link.port);
    const LockGuard guard(link.lock);
    return user.link && send(link);
}

uint32_t since(uint32_t moment)
{
    return msclock() - moment;
}

// Returns the time waited.
uint32_t wait_while(int32_t (*condition)(int port), int port, uint32_t limit)
{
    const uint32_t start = msclock();
    while (condition(port) != 0 && since(start) < limit && !proc_ending())
        proc_sleep(wait_step_ms);
    return since(start);
}

// Waits until our transmission has left.
void dama_txwait(int port, uint32_t limit)
{
    if (port_txlevel(port) == 0) {
        proc_sleep(port_txdelay(port));
        netlog("pegel = %d", port_txlevel(port));
    }
    const uint32_t waited = wait_while(port_txlevel, port, limit);
    if (waited > limit)
        netlog("DAMA transmit time > %ld ms. %d Frames", waited, port_txlevel(port));
}

// Waits until the channel is free.
void dama_dcdwait(int port, uint32_t limit)
{
    const uint32_t waited = wait_while(port_dcd, port, limit);
    if (waited > limit)
        netlog("DCD > %ld ms", waited);
}

bool has_frames_ready(const DamaUser& user)
{
    const SendRing& ring = user.link->send_ring;
    return user.link->state == LinkState::connected &&
           ring.outstanding() < std::min<unsigned>(ring.count(), user.window);
}

std::shared_ptr<DamaUser> dama_nextready(dama_round& round, const ax25_addr& polled)
{
    for (size_t tries = 0; tries < round.users.size(); ++tries) {
        const std::shared_ptr<DamaUser>& user = round.users[round.ready_cursor];
        round.ready_cursor = (round.ready_cursor + 1) % round.users.size();
        if (has_frames_ready(*user) && !ax25_cmpcall(user->link->remote(), polled))
            return user;
    }
    return nullptr;
}

// In full duplex our transmitter is free while a station answers. True when it was used for another user.
bool serve_another(dama_round& round, const ax25_addr& polled)
{
    const std::shared_ptr<DamaUser> user = dama_nextready(round, polled);
    if (!user)
        return false;
    const int port = user->link->port;
    const uint32_t limit = user->link->tx_frame_ms * (user->window + port_txlevel(port));
    const bool sent = send_for(round, *user, [&user](l2link& link) {
        return x_i(link, std::min<unsigned>(user->window, link.send_ring.outstanding() + side_burst), DamaTurn::yes);
    });
    if (sent)
        dama_txwait(port, limit);
    return sent;
}

// Waits until the user has answered, or has been silent for `timeout`.
void await_reply(dama_round& round, DamaUser& user, uint32_t timeout)
{
    const l2link& link = *user.link;
    const ax25_addr station = link.remote();
    const bool full_duplex = port_duplex(link.port) != 0;
    uint8_t vr = link.vr;
    bool information_came = false;
    uint32_t start = msclock();
    while (user.link && link.state == LinkState::waiting && !proc_ending()) {
        if (since(start) >= timeout) {
            netlog("%a Timeout after %ld ms", station, since(start));
            return;
        }
        if (full_duplex && serve_another(round, station))
            start = msclock();
        else
            proc_sleep(wait_step_ms);
        if (link.vr != vr) {
            vr = link.vr;
            information_came = true;
            start = msclock();
        }
    }
    if (user.link && link.state == LinkState::connected && !information_came) {
        const uint32_t sample = since(start);
        user.response_time = user.response_time == 0 ? sample : (3 * user.response_time + sample) / 4;
    }
}

void dama_pollwait(dama_round& round, DamaUser& user)
{
    const l2link& link = *user.link;
    const int port = link.port;
    const bool reply_expected = link.state == LinkState::waiting;
    const uint32_t budget = link.tx_frame_ms * (user.window + port_txlevel(port));
    const uint32_t turnaround = 2 * (port_txdelay(port) + round.parameters.rxdelay);
    dama_txwait(port, budget);
    if (!reply_expected)
        proc_sleep(turnaround);
    else if (user.link)
        await_reply(round, user, turnaround + link.rx_frame_ms);
    dama_dcdwait(port, budget);
}

bool takes_information(const l2link& link)
{
    const Conditions now = link.conditions();
    return link.state == LinkState::connected || (now.own_busy && !now.remote_busy);
}

// Sends the poll that the link's state calls for and returns the number of I frames that it is to acknowledge.
unsigned send_poll(l2link& link, const DamaUser& user)
{
    if (!link.transferring()) {
        l2_repeat_request(link);
        return 0;
    }
    if (takes_information(link)) {
        x_i(link, user.window, DamaTurn::yes);
        l2_poll(link, PollWith::supervisory);
        return std::min<unsigned>(user.window, link.send_ring.count());
    }
    const bool repeated =
        link.state == LinkState::rejecting || link.conditions().recovery == Conditions::Recovery::waiting;
    l2_poll(link, repeated ? PollWith::information_if_short : PollWith::supervisory);
    return 0;
}

// Counts the poll against the link's retries. False when they are used up.
bool may_poll(l2link& link, const DamaUser& user)
{
    // An offered link is sent nothing, so it owes no answer.
    if (link.state != LinkState::offered && ++link.retries >= link.n2) {
        l2_giveup(link);
        return false;
    }
    if (user.retries > link.n2) {
        netlog("Too much info resends (%d) => disc", user.retries);
        link.state = LinkState::disconnecting;
    }
    return true;
}

void adapt_window(DamaUser& user, bool all_acknowledged)
{
    if (all_acknowledged) {
        user.window = std::min<uint8_t>(user.window + 1, user.link->window);
        user.retries /= 2;
        return;
    }
    if (user.retries > 0)
        user.window = std::max(user.window / 2, 1);
    ++user.retries;
    netlog("%a win reduced to %d retry %d", user.link->remote(), user.window, user.retries);
}

void poll_user(dama_round& round, DamaUser& user)
{
    unsigned frames = 0;
    unsigned all_acknowledged = 0;
    const bool polled = send_for(round, user, [&](l2link& link) {
        if (!may_poll(link, user))
            return false;
        frames = send_poll(link, user);
        all_acknowledged = (link.send_ring.acked + frames) % SendRing::slots;
        return true;
    });
    if (polled)
        dama_pollwait(round, user);
    if (user.link && frames > 0)
        adapt_window(user, user.link->send_ring.acked == all_acknowledged);
    user.waited = 0;
    user.last_poll = msclock();
}

// Counts the visit. True, after any pause that the station needs, when it is the user's turn.
bool turn_has_come(const DamaParameters& parameters, DamaUser& user)
{
    const unsigned threshold = user.link->send_ring.empty() ? user.priority : user.priority / parameters.txdpri;
    if (++user.waited <= threshold)
        return false;
    const uint32_t elapsed = since(user.last_poll);
    if (threshold >= inactive_priority && elapsed < parameters.minpoll * dama_second) {
        user.waited = worst_priority + 1;
        return false;
    }
    if (threshold < inactive_priority && elapsed < parameters.rxdelay)
        proc_sleep(parameters.rxdelay - elapsed);
    return true;
}

void adapt_priority(DamaUser& user)
{
    if (user.link->vr != user.seen_vr) {
        user.priority = best_priority;
        user.idle = 0;
    } else if (++user.idle > idle_visits_per_step) {
        user.priority = std::min<uint8_t>(user.priority + 1, worst_priority);
        user.idle = 0;
    }
    user.seen_vr = user.link->vr;
}

void visit_next_user(dama_round& round)
{
    round.current = (round.current + 1) % round.users.size();
    const std::shared_ptr<DamaUser> user = round.users[round.current];
    const int port = user->link->port;
    const uint32_t rx_frame_ms = user->link->rx_frame_ms;
    if (port_txlevel(port) != 0)
        dama_txwait(port, user->link->tx_frame_ms);
    dama_dcdwait(port, rx_frame_ms);
    if (user->link && turn_has_come(round.parameters, *user))
        poll_user(round, *user);
    if (user->link)
        adapt_priority(*user);
    task_switch();
}

void dama_sendbc(dama_round& round)
{
    while (const OwnedBuffer frame{qread(round.broadcasts)}) {
        const int port = frame->port;
        proc_sleep(port_txdelay(port));
        {
            const MasterTurn turn(round, port);
            port_send(port, ByteView(frame->data).first(frame->length));
        }
        if (port_rxbaud(port) > 0) {
            const uint32_t limit = air_time(frame->length + max_info_length, port_rxbaud(port));
            dama_txwait(port, limit);
            dama_dcdwait(port, limit);
        }
    }
    netlog("All BC frames sent");
}

void wait_for_work(const dama_round& round)
{
    netlog("No more connects - stopped");
    while (round.users.empty() && round.broadcasts.count == 0 && !proc_ending())
        proc_await();
    netlog("Started");
}

} // namespace

void dama_roundproc(dama_round& round)
{
    const DamaParameters& parameters = round.parameters;
    netlog("Started");
    for (uint32_t last_slot = msclock(); !proc_ending();) {
        if (parameters.dslot != 0 && since(last_slot) > parameters.csper * dama_second) {
            // The channel is left free for the SABMs of new stations.
            netlog("Connectslot");
            proc_sleep(parameters.dslot);
            last_slot = msclock();
        }
        if (round.users.empty())
            wait_for_work(round);
        else
            visit_next_user(round);
        if (round.broadcasts.count > 0)
            dama_sendbc(round);
    }
}

} // namespace kelo
