// Descriptors and the calls on them that never block. Waiting for one is the business of runtime/descriptor_io.h.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <utility>

namespace kelo {

// Owns a descriptor and closes it.
class Descriptor {
public:
    Descriptor() = default;
    explicit Descriptor(int fd) : fd_(fd) {}
    Descriptor(Descriptor&& other) noexcept : fd_(std::exchange(other.fd_, -1)) {}
    Descriptor& operator=(Descriptor&& other) noexcept
    {
        std::swap(fd_, other.fd_);
        return *this;
    }
    ~Descriptor() { close(); }

    explicit operator bool() const { return fd_ >= 0; }
    int fd() const { return fd_; }
    void close();

private:
    int fd_ = -1;
};

enum class IoStatus {
    done,    // at least one byte was moved
    again,   // the call would block, or was interrupted
    nothing, // no byte and no error: the end of the input, or a raw terminal without input
    failed,  // see `os_errno`
};

struct IoResult {
    IoStatus status;
    std::size_t count;
};

// One read or write call.
IoResult read_some(int fd, std::span<std::uint8_t> bytes);
IoResult write_some(int fd, std::span<const std::uint8_t> bytes);

struct ReadWatch {
    int fd;
    bool readable = false;
};

// Waits up to `timeout_ms` for input on any descriptor that is not yet marked readable, and marks those on which a
// read would not block. False, with `os_errno` set, when the wait itself fails.
bool select_readable(std::span<ReadWatch> watches, int timeout_ms);

} // namespace kelo
