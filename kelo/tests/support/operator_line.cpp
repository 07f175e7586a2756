#include "tests/support/operator_line.h"

#include "os/terminal.h"
#include "runtime/bytes.h"
#include "terminal/terminal.h"
#include "tests/support/processes.h"

#include <sys/ioctl.h>
#include <sys/socket.h>

#include <array>
#include <cstdlib>

namespace kelo::test {
namespace {

constexpr std::size_t channel_count = 5;

// Enough for the select step to announce input and for the terminal to take it.
constexpr int rounds_to_react = 4;

int unread_bytes(const Descriptor& end)
{
    int count = 0;
    ioctl(end.fd(), FIONREAD, &count);
    return count;
}

} // namespace

OperatorLine::OperatorLine()
{
    int ends[2];
    if (socketpair(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK, 0, ends) != 0)
        std::abort();
    node_end_ = Descriptor(ends[0]);
    own_end_ = Descriptor(ends[1]);
    term_attach(node_end_.fd(), node_end_.fd());
}

OperatorLine::~OperatorLine()
{
    if (running())
        end_processes();
}

std::string OperatorLine::start()
{
    terminal_ = spawn("TERM", [this] {
        term_main(channel_count);
        terminal_ = nullptr;
    });
    return type();
}

std::string OperatorLine::type(std::string_view bytes)
{
    std::string output;
    std::array<std::uint8_t, 4096> piece;
    for (bool moved = true; moved;) {
        const std::size_t sent = bytes.empty() ? 0 : write_some(own_end_.fd(), bytes_of(bytes)).count;
        bytes.remove_prefix(sent);
        const int unread = unread_bytes(node_end_);
        for (int round = 0; round < rounds_to_react; ++round)
            task_switch();
        const bool busy = terminal_ && terminal_->triggers > 0;
        moved = busy || sent > 0 || unread_bytes(node_end_) != unread || unread_bytes(own_end_) > 0;
        while (const std::size_t count = read_some(own_end_.fd(), piece).count)
            output += text_of(ByteView(piece).first(count));
    }
    return output;
}

} // namespace kelo::test
