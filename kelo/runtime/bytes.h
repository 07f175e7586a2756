// Reading and writing the bytes of frames and files: bounds-checked, at any alignment, in a stated byte order.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <span>
#include <string_view>

namespace kelo {

using ByteView = std::span<const uint8_t>;
using ByteSpan = std::span<uint8_t>;

// The same bytes seen as characters.
inline std::string_view text_of(ByteView bytes)
{
    return {reinterpret_cast<const char*>(bytes.data()), bytes.size()};
}

// The same characters seen as bytes.
inline ByteView bytes_of(std::string_view text)
{
    return {reinterpret_cast<const uint8_t*>(text.data()), text.size()};
}

// For the few numbers that a peer expects with their low byte first inside a big-endian field.
constexpr uint16_t bytes_swapped(uint16_t word)
{
    return static_cast<uint16_t>(word << 8 | word >> 8);
}

// Takes fields from the front of a run of bytes. A field that is not wholly there reads as zero or as empty, uses up
// the input and fails the reader for good, so a parser may read a whole header and ask ok() once.
class ByteReader {
public:
    explicit ByteReader(ByteView input) : rest_(input) {}

    bool ok() const { return ok_; }
    bool empty() const { return rest_.empty(); }
    size_t remaining() const { return rest_.size(); }

    // What has not been read yet.
    ByteView rest() const { return rest_; }

    uint8_t u8() { return static_cast<uint8_t>(big_endian(1)); }
    uint16_t u16_be() { return static_cast<uint16_t>(big_endian(2)); }
    uint32_t u32_be() { return big_endian(4); }
    uint16_t u16_le() { return static_cast<uint16_t>(little_endian(2)); }
    uint32_t u32_le() { return little_endian(4); }

    // The next `count` bytes, in place.
    ByteView bytes(size_t count)
    {
        if (count > rest_.size()) {
            ok_ = false;
            rest_ = {};
            return {};
        }
        const ByteView field = rest_.first(count);
        rest_ = rest_.subspan(count);
        return field;
    }

    void skip(size_t count) { bytes(count); }

    // Fills `destination` with the next bytes.
    void copy_to(ByteSpan destination)
    {
        const auto end = std::ranges::copy(bytes(destination.size()), destination.begin()).out;
        std::fill(end, destination.end(), uint8_t{0});
    }

    // The text in a field of `width` bytes: up to the first NUL, or all of it.
    std::string_view text(size_t width)
    {
        const std::string_view field = text_of(bytes(width));
        return field.substr(0, field.find('\0'));
    }

private:
    uint32_t big_endian(size_t width)
    {
        uint32_t value = 0;
        for (const uint8_t byte : bytes(width))
            value = value << 8 | byte;
        return value;
    }

    uint32_t little_endian(size_t width)
    {
        uint32_t value = 0;
        unsigned shift = 0;
        for (const uint8_t byte : bytes(width)) {
            value |= uint32_t{byte} << shift;
            shift += 8;
        }
        return value;
    }

    ByteView rest_;
    bool ok_ = true;
};

// Appends fields to a fixed area. A field that does not fit is left out, as is everything after it, and ok() says so.
class ByteWriter {
public:
    explicit ByteWriter(ByteSpan area) : area_(area) {}

    bool ok() const { return ok_; }
    size_t size() const { return size_; }
    size_t room() const { return ok_ ? area_.size() - size_ : 0; }

    // What has been written so far.
    ByteSpan written() const { return area_.first(size_); }

    void u8(uint8_t value) { big_endian(value, 1); }
    void u16_be(uint16_t value) { big_endian(value, 2); }
    void u32_be(uint32_t value) { big_endian(value, 4); }
    void u16_le(uint16_t value) { little_endian(value, 2); }
    void u32_le(uint32_t value) { little_endian(value, 4); }

    // `source` may overlap the writer's own area.
    void bytes(ByteView source)
    {
        const ByteSpan field = claim(source.size());
        if (!field.empty())
            std::memmove(field.data(), source.data(), field.size());
    }

    void fill(size_t count, uint8_t value = 0) { std::ranges::fill(claim(count), value); }

    // The characters of `source`, without a terminator.
    void text(std::string_view source) { bytes(bytes_of(source)); }

    // A field of exactly `width` bytes: `source`, cut or padded.
    void text(std::string_view source, size_t width, char padding = '\0')
    {
        const ByteSpan field = claim(width);
        const auto end = std::ranges::copy(bytes_of(source.substr(0, field.size())), field.begin()).out;
        std::fill(end, field.end(), static_cast<uint8_t>(padding));
    }

    // Passes over the next `count` bytes and returns them, for a length or checksum that is known only later.
    ByteSpan claim(size_t count)
    {
        if (count > room()) {
            ok_ = false;
            return {};
        }
        size_ += count;
        return area_.subspan(size_ - count, count);
    }

private:
    void big_endian(uint32_t value, size_t width)
    {
        for (uint8_t& byte : claim(width))
            byte = static_cast<uint8_t>(value >> (8 * --width));
    }

    void little_endian(uint32_t value, size_t width)
    {
        for (uint8_t& byte : claim(width)) {
            byte = static_cast<uint8_t>(value);
            value >>= 8;
        }
    }

    ByteSpan area_;
    size_t size_ = 0;
    bool ok_ = true;
};

} // namespace kelo
