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

bool has_unread_bytes(const Descriptor& end)
{
    int count = 0;
    return ioctl(end.fd(), FIONREAD, &count) == 0 && count > 0;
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

std::string OperatorLine::start()
{
    running_ = true;
    spawn("TERM", [this] {
        term_main(channel_count);
        running_ = false;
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
        settle();
        moved = sent > 0 || has_unread_bytes(own_end_);
        while (const std::size_t count = read_some(own_end_.fd(), piece).count)
            output += text_of(ByteView(piece).first(count));
    }
    return output;
}

} // namespace kelo::test
