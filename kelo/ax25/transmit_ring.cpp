#include "ax25/transmit_ring.h"

#include "ax25/frame.h"
#include "runtime/log.h"
#include "runtime/timer.h"

#include <utility>

namespace kelo {
namespace {

constexpr uint32_t sweep_interval_ms = 1234;

std::array<buffer*, 8> slots;
size_t write_position;
size_t sweep_position;
timer_entry sweep_timer;

buffer*& take_slot(size_t& position)
{
    return slots[std::exchange(position, (position + 1) % slots.size())];
}

// False while the slot's frame is still with its driver.
bool vacate(buffer*& slot)
{
    if (slot && held_by_driver(slot->port, slot->data.data()) != 0)
        return false;
    buf_discard(std::exchange(slot, nullptr));
    return true;
}

void l2_digisweep(void*)
{
    vacate(take_slot(sweep_position));
    timer_start(sweep_timer, sweep_interval_ms);
}

} // namespace

void l2_transmit_ring_init()
{
    l2_transmit_ring_reset();
    timer_init(sweep_timer, l2_digisweep, nullptr);
    l2_digisweep(nullptr);
}

void l2_transmit_ring_reset()
{
    timer_stop(sweep_timer);
    slots.fill(nullptr);
    write_position = sweep_position = 0;
}

void l2_digipeat(buffer* frame)
{
    buffer*& slot = take_slot(write_position);
    if (!vacate(slot)) {
        netlog("Digipeat Frame to %d:%a discarded. Port %d congested", frame->port, frame_path(*frame).dest,
               slot->port);
        buf_discard(frame);
        return;
    }
    slot = frame;
    port_send(frame->port, ByteView(frame->data).first(std::min<size_t>(frame->length, buffer_data_size)));
}

PendingToken held_by_driver(int port, const uint8_t* frame)
{
    return port_getp17(port) != 0 ? port_pending(port, frame) : 0;
}

bool withdraw_from_driver(int port, const uint8_t* frame)
{
    const PendingToken token = held_by_driver(port, frame);
    if (token != 0)
        port_spare(port, token);
    return token != 0;
}

} // namespace kelo
