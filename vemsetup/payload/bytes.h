// Bounds-checked reading of little-endian data that lies in memory.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

namespace vemsetup {

using Bytes = std::span<const std::uint8_t>;

// The `size` bytes at `offset`, or nothing when they do not all lie within `bytes`.
inline std::optional<Bytes> slice(Bytes bytes, std::uint64_t offset, std::uint64_t size)
{
    if (offset > bytes.size() || size > bytes.size() - offset)
        return std::nullopt;
    return bytes.subspan(static_cast<std::size_t>(offset), static_cast<std::size_t>(size));
}

// The same memory as characters.
inline std::string_view as_text(Bytes bytes)
{
    return {reinterpret_cast<const char*>(bytes.data()), bytes.size()};
}

// The same memory as bytes.
inline Bytes bytes_of(std::string_view text)
{
    return {reinterpret_cast<const std::uint8_t*>(text.data()), text.size()};
}

// Reads fields one after the other. Past the end it gives zeros and remembers that it did, so that a record can be
// read whole and checked once.
class ByteReader {
public:
    explicit ByteReader(Bytes bytes) : rest_(bytes) {}

    // The next `size` bytes; none when fewer are left.
    Bytes take(std::uint64_t size)
    {
        const auto taken = slice(rest_, 0, size);
        if (!taken) {
            ok_ = false;
            rest_ = {};
            return {};
        }
        rest_ = rest_.subspan(taken->size());
        return *taken;
    }

    void skip(std::uint64_t size) { take(size); }
    std::uint8_t u8() { return number<std::uint8_t>(); }
    std::uint16_t u16() { return number<std::uint16_t>(); }
    std::uint32_t u32() { return number<std::uint32_t>(); }
    std::uint64_t u64() { return number<std::uint64_t>(); }

    Bytes rest() const { return rest_; }
    bool ok() const { return ok_; }

private:
    template <typename Number>
    Number number()
    {
        std::uint64_t value = 0;
        unsigned shift = 0;
        for (const std::uint64_t byte : take(sizeof(Number))) {
            value |= byte << shift;
            shift += 8;
        }
        return static_cast<Number>(value);
    }

    Bytes rest_;
    bool ok_ = true;
};

} // namespace vemsetup
