// The sizes of the node's fixed tables. They come from BOOTPARA.CFG, and a change takes effect at the next start.
#pragma once

#include <cstdint>
#include <string_view>

namespace kelo {

struct bootpara {
    std::uint16_t nodes;  // NetROM node table
    std::uint16_t destin; // FlexNet destinations
    std::uint16_t buffer;
    std::uint16_t users;
    std::uint16_t l2sap; // layer-2 connections
    std::uint16_t l4sap; // layer-4 circuits
    std::uint16_t term;  // terminal channels besides channel 0
    std::uint16_t heard;

    bool operator==(const bootpara&) const = default;

    unsigned connection_handles() const { return users * 15U / 8; }
};

// An estimate in bytes of the memory that a node of these sizes needs, the same on every machine.
std::uint32_t bootpara_fit(const bootpara& sizes);

// The largest built-in set that needs less than `free_memory`, or else the smallest.
bootpara bootpara_defaults(std::uint32_t free_memory);

// Settles the sizes of this run: those of the file, or a built-in set when it is missing or malformed.
const bootpara& bootpara_load();

// Forgets the sizes that `bootpara_load` read, and those set for the next start; the file stays as it is.
void bootpara_reset();

// What `bootpara_load` has settled.
const bootpara& bootpara_in_use();

// `param boot`: shows or changes the sizes of the next start.
void bootpara_cmd(std::string_view arguments);

} // namespace kelo
