// A terminal on a node without ports, whose channels the test can connect to a stand-in for a peer.
#pragma once

#include "ax25/hdlc.h"
#include "ax25/indication.h"
#include "ax25/port_record.h"
#include "ax25/tnc_config.h"
#include "port/port.h"
#include "session/handle_pool.h"
#include "terminal/channels.h"
#include "tests/support/files.h"
#include "tests/support/operator_line.h"
#include "tests/support/processes.h"

#include <gmock/gmock.h>

namespace kelo::test {

using namespace std::string_literals;

struct FakePeer {
    bufqueue to_terminal;
    std::vector<std::string> frames; // from the terminal
    bool accepts = true;
    bool told_to_disconnect = false;
    std::uint32_t state = l7_state_connected;
    pcb* owner = nullptr;

    FakePeer() = default;
    FakePeer(const FakePeer&) = delete;
    FakePeer& operator=(const FakePeer&) = delete;
    ~FakePeer()
    {
        if (owner && owner->exists)
            end_processes();
    }

    // Becomes the connection of a channel, the way an incoming one does.
    void connect_to(const ax25_addr& call)
    {
        l7_handle* handle = term_find_channel(call);
        ASSERT_NE(handle, nullptr);
        l7_claim(*handle);
        *handle = {&methods(), this};
        settle();
    }

    void send(std::string_view text)
    {
        buffer* frame = getbuf();
        std::ranges::copy(text, frame->info_area().begin());
        frame->set_received_length(text.size());
        deliver(frame);
    }

    void indicate(Indication code)
    {
        buffer* indication = getbuf();
        indication_write(*indication,
                         {.code = code, .path = {.dest = ax25_aton("N0DX")}, .port = 2, .time = os_time()});
        if (l7_is_end(*indication))
            state = l7_state_disconnected;
        deliver(indication);
    }

private:
    void deliver(buffer* buf)
    {
        qwrite(to_terminal, buf);
        proc_trigger(owner);
    }

    static FakePeer& of(void* object) { return *static_cast<FakePeer*>(object); }

    static bool take(void* object, buffer* frame)
    {
        if (!of(object).accepts)
            return false;
        of(object).frames.emplace_back(text_of(frame->info()));
        return freebuf(frame);
    }

    static const l7_methods& methods()
    {
        static const l7_methods table{
            .type = Layer::ax25,
            .disc = [](void* peer) { of(peer).told_to_disconnect = true; },
            .recv = [](void* peer) { return qread(of(peer).to_terminal); },
            .send = take,
            .status = [](void* peer) { return l7_stat{1, 2, of(peer).to_terminal.count, of(peer).state, 3}; },
            .setowner = [](void* peer, pcb* process) { of(peer).owner = process; },
            .owner = [](void* peer) { return of(peer).owner; },
            .printpeer = [](void*) { return "N0DX"s; },
        };
        return table;
    }
};

class TerminalTest : public testing::Test {
protected:
    TerminalTest()
    {
        start_processes();
        buf_init(usual_reserve, 800);
        port_init();
        l2_portinit();
        l2_init(10, 10);
        l7_pool_reset(10);
        l7_start();
        greeting = line.start();
    }

    ~TerminalTest() override { EXPECT_EQ(buf_avail(), buf_total()); }

    // Types a command and returns what follows its echo.
    std::string command(const std::string& text)
    {
        const std::string output = line.type("\x1b" + text + "\r");
        return output.substr(output.starts_with("* " + text + "\r\n") ? text.size() + 4 : 0);
    }

    // Sends a host-mode frame and returns the answer after its channel byte.
    std::string host(uint8_t channel, uint8_t code, const std::string& data)
    {
        const std::string header{static_cast<char>(channel), static_cast<char>(code),
                                 static_cast<char>(data.size() - 1)};
        const std::string answer = line.type(header + data);
        EXPECT_EQ(answer.substr(0, 1), header.substr(0, 1));
        return answer.substr(std::min<size_t>(1, answer.size()));
    }

    std::string host_command(uint8_t channel, const std::string& text) { return host(channel, 1, text); }

    static std::string text(const std::string& content) { return '\1' + content + '\0'; }
    static std::string error(const std::string& content) { return '\2' + content + '\0'; }

    const std::string ok = "\0"s;
    const ax25_addr terminal_call = ax25_aton("TERM");
    OperatorLine line;
    FakePeer peer;
    std::string greeting;
};

} // namespace kelo::test
