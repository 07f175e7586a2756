// Builds payloads and media containers for the tests, independently of the packer.
#pragma once

#include "payload/payload.h"

#include <string>
#include <vector>

namespace vemsetup {

struct Blob : std::vector<std::uint8_t> {
    using vector::vector;

    Blob& u16(std::uint64_t value) { return number(value, 2); }
    Blob& u32(std::uint64_t value) { return number(value, 4); }
    Blob& number(std::uint64_t value, int size);
    Blob& zeros(std::size_t count);
    Blob& add(Bytes bytes);

    // A copy with a field overwritten.
    Blob patched(std::size_t offset, std::uint64_t value, int size = 4) const;
};

struct TestEntry {
    std::uint32_t group;
    std::string name;
    std::string data;
    Method method = Method::stored;
    std::uint64_t time = 0;
};

TestEntry text_entry(std::uint32_t group, const std::string& name, const std::string& text);
Blob make_payload(const std::vector<TestEntry>& entries);

struct TestChunk {
    std::int16_t stream;
    std::int16_t key;
    Blob data;
    std::uint8_t type = 1;
};

// The chunks must be in the order of the map.
Blob make_media(const std::vector<TestChunk>& chunks, int version = 3, std::string_view magic = "Vem^Media!");

} // namespace vemsetup
