// "#BIN#" transfers: a header line with length and checksum, an "#OK#" from the receiver, and then the bytes.
#pragma once

#include "os/file.h"

#include <functional>

namespace kelo {

struct BinHeader {
    std::int32_t length = 0; // as announced, so it may be anything
    std::optional<std::uint16_t> crc;
};

// Nothing when `line` is no header.
std::optional<BinHeader> parse_bin_header(std::string_view line);

// Whether the announced length is one that the disk can take.
bool bin_fits(const BinHeader& header);

// Whether a receiver's answer to the header asks for the data.
bool is_bin_ready(std::string_view answer);

struct BinSummary {
    std::uint32_t length = 0;
    std::uint16_t crc = 0;
    std::uint32_t dos_time = 0;
};

// What the header says of the file at `path`, which is open as `file`. Reads it through, letting other processes run,
// and leaves it at its start.
BinSummary bin_summarise(File& file, std::string_view path);

// Reads `length` bytes from the current user and returns their checksum, or nothing when the input ends first.
// `take` gets each piece and what stood behind the last byte in the same line.
using BinSink = std::function<void(std::string_view data, std::string_view surplus)>;
std::optional<std::uint16_t> bin_read_data(std::uint32_t length, const BinSink& take);

// Sends the next `length` bytes of a file to the current user as they are.
void file_send_raw(File& file, std::uint32_t length);

// Offers one file to the current user and sends it. False when that did not come about.
bool bin_send_file(std::string_view path);

// `xrbin <pattern>` and `rbin`.
void mbxcmd_xrbin(std::string_view arguments);

// `xload <file>` and `load`. A file of that name is replaced only by a complete and correct one.
void bin_receive(std::string_view arguments);

} // namespace kelo
