#include "terminal/monitor.h"

#include "ax25/call_list.h"
#include "ax25/frame.h"
#include "ax25/monitor.h"
#include "ax25/tnc_config.h"
#include "runtime/broadcast_queue.h"
#include "runtime/console.h"
#include "terminal/answers.h"
#include "terminal/channels.h"

#include <optional>

namespace kelo {
namespace {

constexpr uint8_t stamp_monitored_frames = 2;

struct PendingInfo {
    HostCode code;
    std::string bytes;
};

abo_reader subscription;
std::optional<PendingInfo> pending;

// A long log line takes more than one step.
void show_pending()
{
    const PendingInfo piece{pending->code, pending->bytes.substr(0, max_info_length)};
    if (pending->bytes.erase(0, max_info_length).empty())
        pending.reset();
    tnc_info(piece.code, bytes_of(piece.bytes));
}

void show_frame(const buffer& frame)
{
    const bool has_info = frame_type(frame) == FrameType::i || frame_type(frame) == FrameType::ui;
    if (has_info)
        pending = {HostCode::monitor_info, std::string(text_of(frame.received_info()).substr(0, max_info_length))};
    const HeaderStyle style{.port = tnc_options.multi_port != 0,
                            .time = tnc_options.time_stamps == stamp_monitored_frames};
    const std::string header = mon_header_text(frame, style);
    if (in_host_mode())
        host_text(has_info ? HostCode::monitor_header_before_info : HostCode::monitor_header, header);
    else
        cputs(header);
}

// False when the feed is empty or its next frame is not wanted.
bool show_from_feed()
{
    buffer frame;
    if (!abo_get_copy(subscription, frame))
        return false;
    if (frame.kind == text_message_kind) {
        if (frame.received_info().empty())
            return false;
        pending = {HostCode::info, std::string(text_of(frame.received_info()))};
        show_pending();
        return true;
    }
    if (!mon_class_selected(frame, tnc_options.monitor) || !calllist_allows(monitor_list, frame_path(frame).source))
        return false;
    show_frame(frame);
    return true;
}

} // namespace

void tmon_listen(bool on)
{
    if (!on)
        abo_unsubscribe(subscription);
    else if (!subscription.active)
        mon_subscribe(subscription, term_state.process);
}

bool tmon_due()
{
    return pending || subscription.current || channel_has_input(term_state.channels[0]);
}

void tmon_poll()
{
    if (pending)
        show_pending();
    else if (const OwnedBuffer received{l7_recv(term_state.channels[0].handle)})
        tnc_received(0, *received);
    else if (!show_from_feed())
        tnc_ok();
}

void monitor_reset()
{
    pending.reset();
}

} // namespace kelo
