#include "ip/tcp/events.h"

#include "ip/tcp/syn_answers.h"
#include "ip/tcp/transmit.h"
#include "runtime/log.h"

#include <utility>

namespace kelo {
namespace {

constexpr size_t max_events = 60;
constexpr size_t max_events_before_send = 2;
constexpr size_t nominal_event_size = 8;
constexpr uint32_t repost_delay_ms = 500;

struct PostedEvent {
    TcpSocket connection;
    TcpEvent event;
};

std::deque<PostedEvent> events;
pcb* event_process = nullptr;

void carry_out(tcb& connection, TcpEvent event)
{
    if (connection.state == TcpState::free)
        return;
    if (event == TcpEvent::remove)
        return tcp_tcb_free(connection);
    if (event == TcpEvent::send)
        connection.output_posted = false;
    if (!connection.aborted)
        tcp_transmit(connection, event);
}

} // namespace

void tcp_post_event(tcb& connection, TcpEvent event)
{
    if (events.size() < max_events) {
        events.push_back({connection.shared_from_this(), event});
    } else {
        netlog("!oport full (%d)", events.size() * nominal_event_size);
        timer_start(connection.timer(event), repost_delay_ms);
        if (event == TcpEvent::send)
            connection.output_posted = false;
    }
    proc_trigger(event_process);
}

void tcp_schedule_output(tcb& connection)
{
    if (!std::exchange(connection.output_posted, true))
        tcp_post_event(connection, TcpEvent::send);
}

void tcp_wake_events()
{
    proc_trigger(event_process);
}

void tcp_wait_for_events()
{
    while (events.size() > max_events_before_send)
        task_switch();
}

void tcp_events()
{
    event_process = proc_current();
    while (!proc_ending()) {
        const std::optional<uint32_t> repeat_in = tcp_repeat_syn_answers();
        if (events.empty()) {
            if (repeat_in)
                proc_wait_ms(*repeat_in);
            else
                proc_await();
            continue;
        }
        const PostedEvent next = std::move(events.front());
        events.pop_front();
        carry_out(*next.connection, next.event);

        // The router takes each connection's burst of segments before the next one is made.
        task_switch();
    }
}

void tcp_events_reset()
{
    events.clear();
    event_process = nullptr;
}

} // namespace kelo
