// Reads a bit stream, most significant bit first.
#pragma once

#include "payload/bytes.h"

namespace vemsetup {

// Past the end of its bytes the reader gives zeros and goes on counting, so callers may check the position afterwards.
class BitReader {
public:
    explicit BitReader(Bytes bytes, std::size_t position = 0) : bytes_(bytes), position_(position) {}

    // The next `count` bits, at most 24, without moving on.
    int peek(int count) const
    {
        const std::size_t at = position_ / 8;
        std::uint32_t word = 0;
        if (at + 4 <= bytes_.size()) {
            const std::uint8_t* next = &bytes_[at];
            word = std::uint32_t{next[0]} << 24 | next[1] << 16 | next[2] << 8 | next[3];
        } else {
            for (std::size_t i = at; i < at + 4; ++i)
                word = word << 8 | (i < bytes_.size() ? bytes_[i] : 0);
        }
        // Two shifts, because one of 32 for a count of 0 is undefined.
        return static_cast<int>(word << position_ % 8 >> 1 >> (31 - count));
    }

    // The next `count` bits, at most 24.
    int read(int count)
    {
        const int value = peek(count);
        skip(count);
        return value;
    }

    bool flag() { return read(1) != 0; }
    void skip(int count) { position_ += count; }
    std::size_t position() const { return position_; }

private:
    Bytes bytes_;
    std::size_t position_;
};

} // namespace vemsetup
