// What INP3 tells about a node beside its route: its alias and its IP subnet. Options of other types are passed on.
#pragma once

#include "runtime/bytes.h"
#include "runtime/ip_addr.h"

#include <array>
#include <optional>

namespace kelo {

// A well-formed list of options. Each is a length that counts itself, a type and data; a zero byte ends the list.
class OptionList {
public:
    static constexpr size_t capacity = 64;

    // The subnet, unless its prefix is 0, and then the alias, cut to six characters and without its padding.
    static OptionList of(std::string_view alias, const ip_net& subnet = {});

    // The list at the front of `reader`. Nothing when it is malformed, cut short or too long to be stored.
    static std::optional<OptionList> read(ByteReader& reader);

    bool empty() const { return length_ == 0; }

    // The list as it goes on the air, with its zero byte.
    ByteView bytes() const { return ByteView(bytes_).first(length_ + 1); }

    // It may be longer than an alias should be.
    std::optional<std::string_view> alias() const;
    std::optional<ip_net> subnet() const;

    bool holds_only_alias() const;
    bool starts_with_blank_alias() const;

    bool operator==(const OptionList&) const = default;

private:
    void append(uint8_t type, ByteView data);
    std::optional<ByteView> find(uint8_t type) const;

    std::array<uint8_t, capacity> bytes_{};
    uint8_t length_ = 0;
};

} // namespace kelo
