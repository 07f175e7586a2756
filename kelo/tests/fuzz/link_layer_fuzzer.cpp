// Plays the input as a run of steps against layer 2 with the monitor on: frames from the air, time passing, and what
// the owners of the links do. Afterwards a station must still get a link, and every buffer must be back.
#include "ax25/hdlc.h"
#include "ax25/hooks.h"
#include "ax25/monitor.h"
#include "ax25/monitor_decode.h"
#include "ax25/requests.h"
#include "ax25/supervision.h"
#include "ax25/tnc_config.h"
#include "runtime/broadcast_queue.h"
#include "runtime/text.h"
#include "tests/support/fake_user.h"
#include "tests/support/fresh_input.h"
#include "tests/support/radio.h"
#include "tests/support/test_clock.h"

#include <cstdlib>

namespace kelo::test {
namespace {

enum class Step { raw_frame, command, response, wait, send, read, disconnect, connect };

constexpr unsigned step_kinds = 8;
constexpr unsigned driver_reserve = 10;
constexpr std::string_view paths[] = {"USER>NODE", "MASTER!>NODE", "USER>NODE,A*,B*,C*,D*,E*,F*,G*,H*", "NODE>NODE"};

void receive(Radio& radio, ByteView frame)
{
    if (frame.size() <= max_frame_size && buf_avail() > driver_reserve)
        radio.deliver(frame);
}

// A sound address field in front of `body` gets the input past the first checks.
Bytes addressed(unsigned station, bool command, ByteView body)
{
    Bytes frame = make_frame(command ? "DM^" : "DMv", paths[station % std::size(paths)]);
    frame.pop_back();
    frame.insert(frame.end(), body.begin(), body.end());
    return frame;
}

void take_step(Radio& radio, ByteReader& input)
{
    const uint8_t choice = input.u8();
    const unsigned which = choice / step_kinds;
    l2link& link = l2_links()[which % l2_links().size()];
    const auto take_bytes = [&input] { return input.bytes(std::min<size_t>(input.u8(), input.remaining())); };
    switch (const auto step = static_cast<Step>(choice % step_kinds)) {
    case Step::raw_frame:
        receive(radio, take_bytes());
        break;
    case Step::command:
    case Step::response:
        receive(radio, addressed(which, step == Step::command, take_bytes()));
        break;
    case Step::wait:
        advance_clock(1 << which % 19);
        break;
    case Step::send:
        if (buffer* frame = buf_avail() > driver_reserve ? information("text") : nullptr;
            frame && !l2_send(link, frame))
            freebuf(frame);
        break;
    case Step::read:
        read_all(link);
        break;
    case Step::disconnect:
        l2_disconnect(link);
        break;
    case Step::connect:
        if (link.idle())
            l2_connect(0, link, argwords("USER", 1));
        break;
    }
    l2_round();
}

void show_traffic(abo_reader& monitor)
{
    FakeUser user;
    for (buffer entry; abo_get_copy(monitor, entry);) {
        if (mon_class_selected(entry, class_u | class_s | class_i | class_ui))
            mon_header_text(entry, {true, true, true});
        if (mon_class_selected(entry, class_i | class_ui))
            mon_decode(entry, PayloadStyle::text);
    }
}

void end_all_links()
{
    for (l2link& link : l2_links()) {
        l2_down(link, Indication::disconnected);
        l2_round();
        read_all(link);
    }
}

void play(ByteView bytes)
{
    Radio radio(120, 4);
    tnc_options.dama_slave = 1;
    tnc_options.ipoll = 4;
    l2_hooks.pid_dispatch = [](buffer* chain) { return chain->pid() == pid_ip && freesbuf(chain); };

    abo_reader monitor;
    mon_subscribe(monitor, nullptr);
    for (ByteReader input(bytes); !input.empty(); show_traffic(monitor))
        take_step(radio, input);
    abo_unsubscribe(monitor);

    end_all_links();
    radio.sent.clear();
    if (radio.hear("SABM+") != "UA-")
        std::abort();
    end_all_links();
    if (!radio.pool_is_whole())
        std::abort();
}

} // namespace
} // namespace kelo::test

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    kelo::test::fresh_input();
    kelo::test::play({data, size});
    return 0;
}
