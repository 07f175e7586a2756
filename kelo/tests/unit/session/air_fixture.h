// Sessions on real layer 2, with four ports on which the test transmits and listens.
// A path is written "SOURCE>DEST,DIGI*,DIGI", where '*' marks a digipeater that has repeated the frame.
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
    static std::string hear(int port, std::string_view path, ControlCode code, std::string_view text = {})
    {
        buffer* frame = getbuf();
        const std::size_t head = write_frame_head(frame->data, parse_path(path), code);
        ByteWriter body(ByteSpan(frame->data).subspan(head));
        if (code == code_ui)
            body.u8(pid_text);
        body.text(text);
        frame->length = head + body.size() + check_bytes_size;
        frame->port = port;
        l2_rx(frame);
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
    static ax25_path parse_path(std::string_view text)
    {
        const std::string spaced = strrepl(strrepl(text, '>', ' '), ',', ' ');
        const auto words = argwords(spaced, 10);
        ax25_path path{.dest = ax25_aton(words[1]), .source = ax25_aton(words[0])};
        for (const std::string_view word : std::span(words).subspan(2)) {
            ax25_addr digi = ax25_aton(word.substr(0, word.find('*')));
            digi.ssid_byte |= word.ends_with('*') ? ssid_repeated : 0;
            path.add_digi(digi);
        }
        return path;
    }

    static bool record(drv_instance*, int port, ByteView bytes)
    {
        buffer frame;
        std::ranges::copy(bytes, frame.data.begin());
        frame.length = bytes.size() + check_bytes_size;
        l2_classify(frame);

        const ax25_path path = frame_path(frame);
        transmitted += formatted("%d %a>%a", port, path.source, path.dest);
        for (const ax25_addr& digi : path.digis())
            transmitted += formatted(",%a%s", digi, digi.repeated() ? "*" : "");
        const std::string_view text = text_of(frame.received_info());
        transmitted += formatted(" %s%s%s;", frame_name(frame), text.empty() ? "" : " ", text);
        return true;
    }
};

} // namespace kelo
