// A serial line for a test: the node opens `path()`, and the test is the device at the other end.
#pragma once

#include "os/descriptor.h"
#include "runtime/bytes.h"

#include <array>
#include <cstdlib>
#include <fcntl.h>
#include <string>
#include <vector>

namespace kelo::test {

class Pty {
public:
    Pty() : master_(posix_openpt(O_RDWR | O_NOCTTY | O_NONBLOCK))
    {
        if (!master_ || unlockpt(master_.fd()) != 0)
            std::abort();
        path_ = ptsname(master_.fd());
    }

    const std::string& path() const { return path_; }
    int fd() const { return master_.fd(); }

    // At most what the system buffers, which is 4 KB or more.
    void write(ByteView bytes)
    {
        if (write_some(fd(), bytes).count != bytes.size())
            std::abort();
    }

    // What the node has written since the last call.
    std::vector<std::uint8_t> read()
    {
        std::vector<std::uint8_t> bytes;
        std::array<std::uint8_t, 4096> block;
        while (const size_t count = read_some(fd(), block).count)
            bytes.insert(bytes.end(), block.begin(), block.begin() + count);
        return bytes;
    }

    // As when an adapter is unplugged.
    void hang_up() { master_.close(); }

private:
    Descriptor master_;
    std::string path_;
};

} // namespace kelo::test
