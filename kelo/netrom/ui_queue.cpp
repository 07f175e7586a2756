#include "netrom/ui_queue.h"

#include "ax25/frame.h"
#include "ax25/hdlc.h"
#include "ax25/transmit_ring.h"
#include "netrom/work_queue.h"
#include "session/digipeater.h"

namespace kelo {
namespace {

constexpr size_t broadcast_stack = 800;

// In the port of a queued frame.
constexpr uint8_t routed_mark = 0x80;

WorkQueue ui_queue;

void transmit(OwnedBuffer frame)
{
    {
        const LockGuard guard(layer2_lock);
        const bool routed = (frame->port & routed_mark) != 0;
        frame->port &= ~routed_mark;
        if (routed)
            l2crq_route(*frame);
        l2_digipeat(frame.release());
    }
    task_switch();
}

} // namespace

void ui_queue_start()
{
    ui_queue.start("broadcast", transmit, broadcast_stack);
}

void build_ui_frame(buffer& frame, int port, const ax25_path& path, uint8_t pid, ByteView information, bool poll)
{
    ByteWriter writer(frame.data);
    writer.claim(write_frame_head(frame.data, path, poll ? code_ui | code_poll : code_ui));
    writer.u8(pid);
    writer.bytes(information.first(std::min(information.size(), max_info_length)));
    frame.address_length = path.length();
    frame.length = writer.size();
    frame.port = port;
}

void nr_uisend(buffer* frame, bool routed)
{
    if (routed)
        frame->port |= routed_mark;
    ui_queue.put(OwnedBuffer(frame));
}

} // namespace kelo
