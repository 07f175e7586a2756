// The container that holds everything the installer shows and installs. It is read in place and never changed.
#pragma once

#include "payload/bytes.h"

#include <string>
#include <vector>

namespace vemsetup {

constexpr std::int64_t any_group = -1;
constexpr int no_entry = -1;

// Checksums and inflation work through the container in pieces of this size.
constexpr std::size_t payload_piece_size = 65536;

enum class Method : std::uint16_t { stored = 0, deflated = 1 };

struct SetupPayloadEntry {
    std::string_view name;
    std::uint32_t group = 0;
    std::uint32_t crc = 0;
    std::uint32_t size = 0; // uncompressed
    std::uint64_t time = 0; // a FILETIME; 0 for entries that are not files
    Method method = Method::stored;
    Bytes stored;
};

struct Payload {
    std::uint32_t crc = 0;
    Bytes checked; // what `crc` covers
    std::vector<SetupPayloadEntry> entries;
};

struct EntryData {
    std::vector<std::uint8_t> bytes;
    bool crc_matches = false;
};

enum class Terminator { none, nul };

// Reads the directory of the container in `resource`, which must outlive the result. Nothing when the header or a
// record is unsound; checksums are not looked at.
std::optional<Payload> PayloadLoad(Bytes resource);

// The number of entries in a group, or in all for any_group.
int PayloadCountInGroup(const Payload& payload, std::int64_t group);

// The index of the first entry of that group and name (in any case), or no_entry.
int PayloadFind(const Payload& payload, std::int64_t group, std::string_view name);

// The index of the group's n-th entry, or no_entry.
int PayloadIndexInGroup(const Payload& payload, std::int64_t group, int n);

// The record at `index`, or null.
const SetupPayloadEntry* PayloadEntryInfo(const Payload& payload, int index);

// The data of a stored entry, in place. Nothing for a deflated or missing one.
std::optional<Bytes> PayloadDataPointer(const Payload& payload, int index);

// An entry's uncompressed data. Nothing when it is missing, unreadable, or not exactly as long as its record says.
std::optional<EntryData> PayloadReadEntry(const Payload& payload, int index, Terminator terminator = Terminator::none);

// Whether the entry can be read and matches its checksum.
bool PayloadTestEntry(const Payload& payload, int index);

// The decimal number that a directive's text begins with. Nothing for a missing text or one without a number.
std::optional<std::uint32_t> PayloadDirectiveNumber(std::optional<std::string_view> text);

// The text of a "?" entry, in place and without its NUL.
std::optional<std::string_view> payload_text(const Payload& payload, std::int64_t group, std::string_view name);

// The number in a "?" entry.
std::optional<std::uint32_t> payload_number(const Payload& payload, std::int64_t group, std::string_view name);

// The text in any entry, stored or deflated, up to its first NUL.
std::optional<std::string> read_entry_text(const Payload& payload, int index);

} // namespace vemsetup
