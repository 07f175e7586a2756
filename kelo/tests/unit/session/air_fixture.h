// Sessions on real layer 2, with four ports on which the test transmits and listens.
// Paths, and the frames that the node hears, are written as in radio.h.
#pragma once

#include "ax25/frame.h"
#include "ax25/hdlc.h"
#include "ax25/hooks.h"
#include "ax25/link_table.h"
#include "ax25/receive.h"
#include "port/port.h"
#include "runtime/text.h"
#include "session/connect_request.h"
#include "session/digipeater.h"
#include "tests/support/radio.h"
#include "tests/unit/session/session_fixture.h"

namespace kelo {

struct AirFixture : SessionFixture {
    static constexpr int ports = 4;
    static inline std::string transmitted;

    drv_instance radio{AttachRequest{.count = ports}};

    AirFixture()
    {
        static constexpr drv_ops recorder{
            .attach = nullptr,
            .detach = nullptr,
            .send = record,
            .getparam = [](drv_instance* own, int port, PortParam id) { return hwparam_get(own->ports[port], id); },
            .setparam = drv_store_param,
        };
        for (int port = 0; port < ports; ++port)
            port_bind(port, recorder, &radio, port);
        l2_hooks.via = l2crq_via;
        l2_hooks.digipeat = l2crq_digipeat;
        l2_hooks.connect_request = l2crq_sabm;
    }

    // Transmits to the node and returns `answers()`.
    static std::string hear(int port, std::string_view path, std::string_view frame)
    {
        l2_rx(test::received_buffer(test::make_frame(frame, path), port));
        return answers();
    }

    // Lets the node work, and returns the frames that it has sent: "<port> <path> <type>[ <text>];" for each.
    static std::string answers()
    {
        for (int round = 0; round < 3; ++round) {
            test::settle();
            l2_round();
        }
        return std::exchange(transmitted, {});
    }

private:
    static bool record(drv_instance*, int port, ByteView bytes)
    {
        buffer frame;
        std::ranges::copy(bytes, frame.data.begin());
        frame.length = bytes.size() + check_bytes_size;
        l2_classify(frame);

        const test::SentFrame sent{port, {bytes.begin(), bytes.end()}};
        const std::string_view text = text_of(frame.received_info());
        transmitted += formatted("%d %s %s%s%s;", port, sent.path(), frame_name(frame), text.empty() ? "" : " ", text);
        return true;
    }
};

} // namespace kelo
