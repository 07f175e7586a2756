// What the tests of the ports and their drivers share.
#pragma once

#include "port/attach.h"
#include "port/hooks.h"
#include "port/port.h"
#include "tests/support/fake_user.h"
#include "tests/support/monitor_listener.h"
#include "tests/support/processes.h"
#include "tests/support/pty.h"
#include "tests/support/texts.h"

#include <gtest/gtest.h>
#include <optional>
#include <sstream>

namespace kelo::test {

using Bytes = std::vector<std::uint8_t>;

// Bytes from their hexadecimal text, such as "C0 00 7F".
inline Bytes hex(const std::string& text)
{
    Bytes bytes;
    std::istringstream words(text);
    for (unsigned byte = 0; words >> std::hex >> byte;)
        bytes.push_back(byte);
    return bytes;
}

inline Bytes ascii(std::string_view text)
{
    return {text.begin(), text.end()};
}

inline Bytes join(std::initializer_list<Bytes> pieces)
{
    Bytes all;
    for (const Bytes& piece : pieces)
        all.insert(all.end(), piece.begin(), piece.end());
    return all;
}

// A SABM from AB1CD to NODE: the shortest frame there is. None of its bytes needs an escape.
inline const Bytes sabm = hex("9C 9E 88 8A 40 40 E0 82 84 62 86 88 40 61 3F");

// A received frame and its logical port.
using Received = std::vector<std::pair<int, Bytes>>;

// After each test every device is detached, and no buffer, heap block or process may be left.
class PortTest : public testing::Test {
protected:
    static constexpr unsigned pool_size = 400;

    PortTest()
    {
        start_processes();
        buf_init(usual_reserve, pool_size);
        port_init();
        listener_.emplace();
        blocks_at_start_ = mem_blocks_used();
    }

    ~PortTest() override
    {
        dev_detachall();
        settle();
        listener_.reset();
        qclear(port_rxqueue());
        EXPECT_EQ(buf_avail(), pool_size);
        EXPECT_EQ(mem_blocks_used(), blocks_at_start_);
        for (const pcb* process : proc_list())
            EXPECT_TRUE(contains("TEST CLOCK Ghostbuster AXIP dns", process->name)) << process->name;
    }

    // What a command prints, with line feeds for the line ends.
    std::string output_of(void (*command)(std::string_view), std::string_view arguments)
    {
        user.take_output();
        command(arguments);
        settle();
        std::string output = user.take_output();
        std::ranges::replace(output, '\r', '\n');
        return output;
    }

    std::string attach(std::string_view arguments) { return output_of(cmd_attach, arguments); }
    std::string detach(std::string_view arguments) { return output_of(cmd_detach, arguments); }

    // The log lines since the last call, without the process names.
    std::string log()
    {
        std::string lines;
        std::istringstream text(listener_->take());
        for (std::string line; std::getline(text, line, '\r');)
            lines += line.substr(line.find(':') + 1) + "\n";
        return lines;
    }

    // The frames that have arrived since the last call.
    static Received received()
    {
        Received frames;
        while (const OwnedBuffer frame{qread(port_rxqueue())})
            frames.emplace_back(frame->port, Bytes(&frame->data[0], &frame->data[frame->length - check_bytes_size]));
        return frames;
    }

    FakeUser user{"N0OP", true};

private:
    std::optional<MonitorListener> listener_;
    size_t blocks_at_start_ = 0;
};

// The same with a device on a serial line.
class SerialTest : public PortTest {
protected:
    // `driver` is its name and, if it takes any, its ports. Returns what it wrote to the line.
    Bytes attach_line(const std::string& driver)
    {
        const std::string answer = attach("sdev0 " + driver + " 9600 " + line.path());
        EXPECT_TRUE(answer.ends_with("OK\n")) << answer;
        return line.read();
    }

    // The device sends `bytes`. Returns what the node has written up to its answer.
    Bytes exchange(const Bytes& bytes)
    {
        line.write(bytes);
        settle();
        return line.read();
    }

    Pty line;
};

} // namespace kelo::test
