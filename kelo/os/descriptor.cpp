#include "os/descriptor.h"

#include <cerrno>
#include <poll.h>
#include <unistd.h>
#include <vector>

namespace kelo {
namespace {

IoResult result_of(ssize_t count)
{
    if (count > 0)
        return {IoStatus::done, static_cast<std::size_t>(count)};
    if (count == 0)
        return {IoStatus::nothing, 0};
    return {errno == EAGAIN || errno == EINTR ? IoStatus::again : IoStatus::failed, 0};
}

} // namespace

void Descriptor::close()
{
    if (fd_ < 0)
        return;
    // Cleaning up after a failed call must not hide why it failed.
    const int error = errno;
    ::close(std::exchange(fd_, -1));
    errno = error;
}

IoResult read_some(int fd, std::span<std::uint8_t> bytes)
{
    return result_of(read(fd, bytes.data(), bytes.size()));
}

IoResult write_some(int fd, std::span<const std::uint8_t> bytes)
{
    return result_of(write(fd, bytes.data(), bytes.size()));
}

bool select_readable(std::span<ReadWatch> watches, int timeout_ms)
{
    if (watches.empty() && timeout_ms == 0)
        return true;

    constexpr int ignored = -1;
    static std::vector<pollfd> requests;
    requests.clear();
    for (const ReadWatch& watch : watches)
        requests.push_back({.fd = watch.readable ? ignored : watch.fd, .events = POLLIN});

    if (poll(requests.data(), requests.size(), timeout_ms) < 0)
        return errno == EINTR;
    for (std::size_t i = 0; i < watches.size(); ++i)
        watches[i].readable |= requests[i].revents != 0;
    return true;
}

} // namespace kelo
