// The queue of events through which timers, input and the socket calls set the output of a connection going.
#pragma once

#include "ip/tcp/tcb.h"

namespace kelo {

// Queues an event. When the queue is full the event's timer posts it again later. Never switches processes.
void tcp_post_event(tcb& connection, TcpEvent event);

// Posts a send event, unless one is waiting.
void tcp_schedule_output(tcb& connection);

// Has the event process look again at the SYN ACKs that it repeats.
void tcp_wake_events();

// Lets other processes run while events are piling up.
void tcp_wait_for_events();

// Carries out the events for ever.
void tcp_events();

// Forgets the events that were posted and the process that served them.
void tcp_events_reset();

} // namespace kelo
