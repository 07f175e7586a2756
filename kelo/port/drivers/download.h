// The file service through which a TNC or remote modem fetches its firmware from the node's working directory.
//
//   '0' name           opens a file     '3' handle, size; both 0 when it is missing or not served
//   '1' handle, count  reads on         '4' the bytes; none at the end or for a wrong handle
//   '2' handle         closes it        '5' 0, or -1 for a wrong handle
//   '6' text           logs the text
//
// Numbers are 32 bits, big-endian.
#pragma once

#include "os/file.h"
#include "runtime/bytes.h"

#include <array>

namespace kelo {

class DownloadService {
public:
    static constexpr size_t max_reply_size = 348;

    // Carries out a request. The reply, empty when there is none, lasts until the next one.
    ByteView serve(ByteView request);

private:
    struct OpenFile {
        std::uint32_t handle = 0;
        File file;
    };

    void open(std::string_view name, ByteWriter& reply);
    void read(ByteReader request, ByteWriter& reply);
    void close(std::uint32_t handle, ByteWriter& reply);
    OpenFile* find(std::uint32_t handle);

    std::array<OpenFile, 16> files_;
    std::uint32_t last_handle_ = 0;
    std::array<std::uint8_t, max_reply_size> reply_{};
};

} // namespace kelo
