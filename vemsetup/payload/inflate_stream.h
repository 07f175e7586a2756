// Raw inflation with a running CRC-32 of everything produced.
#pragma once

#include "payload/bytes.h"

#include <memory>

struct z_stream_s;

namespace vemsetup {

class InflateStream {
public:
    enum class Status {
        error = 0,
        done = 1, // from feed: wants more input; from finish: the stream has ended
        output_full = 2,
    };

    struct Progress {
        Status status;
        std::size_t produced;
    };

    // A new stream, or nothing when zlib cannot start one.
    static std::optional<InflateStream> create();

    // Inflates into `output`. An empty `input` goes on with the rest of the previous one, which must still exist.
    // Input after the end of the compressed data is ignored.
    Progress feed(Bytes input, std::span<std::uint8_t> output);

    // Delivers what is left once all input has been fed. It is an error when the compressed data has no end.
    Progress finish(std::span<std::uint8_t> output);

    std::uint32_t crc() const { return crc_; }

private:
    struct Release {
        void operator()(z_stream_s* stream) const;
    };

    explicit InflateStream(z_stream_s* stream) : stream_(stream) {}
    std::optional<std::size_t> run(std::span<std::uint8_t> output, int flush);

    std::unique_ptr<z_stream_s, Release> stream_;
    std::uint32_t crc_ = 0;
    bool ended_ = false;
};

// zlib's CRC-32 of `bytes`, continued from `crc`.
std::uint32_t crc32_of(Bytes bytes, std::uint32_t crc = 0);

} // namespace vemsetup
