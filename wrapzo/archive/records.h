// The archive format. Numbers are little-endian and texts UTF-16, and offsets count from the archive's base:
//
//   base bytes of anything | local header, name, data | ... | directory record, name | ... | end record, texts
//
// An archive in volumes keeps the directory in its first file; what the entries need beyond the directory's offset
// lies in the files 2 to n, which hold nothing else.
#pragma once

#include "archive/platform.h"

namespace wrapzo {

using Bytes = std::vector<std::uint8_t>;

constexpr std::size_t local_header_bytes = 64;
constexpr std::size_t directory_record_bytes = 84;
constexpr std::size_t end_record_bytes = 56;
constexpr std::size_t longest_comment = 1023;

// How far the end record may lie from the end of the file, its own 56 bytes included.
constexpr std::size_t longest_tail = end_record_bytes + 4000;

// A sum of sizes from a file, which stays a valid signed 64-bit number however large they claim to be.
std::uint64_t add_sizes(std::uint64_t a, std::uint64_t b);

struct LocalEntryHeader {
    std::uint32_t compression = 0;
    std::uint32_t level = 0;
    std::uint64_t time = 0;
    std::uint32_t stored_crc = 0;
    std::uint32_t content_crc = 0;
    std::uint64_t stored_size = 0;
    std::uint64_t size = 0;
    std::uint32_t attributes = 0;
    std::string name;         // in the system's code page
    std::wstring stored_name; // kept, so that a rewrite does not lose what that code page lacks
    std::wstring second_text; // reserved by the format

    void set_name(std::string_view text);
    bool is_folder() const { return attributes & platform::folder_attribute; }

    // With its texts.
    std::size_t header_size() const { return local_header_bytes + 2 * (stored_name.size() + second_text.size()); }
};

// An entry as the directory describes it.
struct CentralDirectoryRecord : LocalEntryHeader {
    std::uint64_t offset = 0; // of the local header
    std::wstring third_text;  // reserved by the format

    std::uint64_t data_offset() const { return add_sizes(offset, header_size()); }
};

struct EndOfCentralDirectoryRecord {
    std::uint32_t volume_count = 1;
    std::uint32_t entry_count = 0;
    std::uint64_t directory_size = 0;
    std::uint64_t directory_offset = 0;
    std::uint64_t base = 0;
    std::string comment;
    std::string volume_name; // what the volumes, and the archive taken out of a package, are named after

    // Where in the file the directory and this record begin.
    std::uint64_t directory_position() const { return add_sizes(base, directory_offset); }
    std::uint64_t position() const { return add_sizes(directory_position(), directory_size); }
};

// Each record with its texts.
Bytes encode_local_header(const LocalEntryHeader& entry);
Bytes encode_directory(std::span<const CentralDirectoryRecord> entries);
Bytes encode_end_record(const EndOfCentralDirectoryRecord& end);

Bytes encode_field(std::uint64_t value);

// Finds the end record in the last bytes of a file, which begin at `position`. Only a record that lies where its own
// fields say counts, and not that of an archive which is stored inside a truncated one.
std::optional<EndOfCentralDirectoryRecord> find_end_record(std::span<const std::uint8_t> tail, std::uint64_t position);

// Nothing unless the bytes are whole records, and at least as many as the end record counts.
std::optional<std::vector<CentralDirectoryRecord>> decode_directory(std::span<const std::uint8_t> bytes,
                                                                    const EndOfCentralDirectoryRecord& end);

// Whether a local header confirms what no CRC protects in the directory: the entry's name, time and attributes.
bool confirms(std::span<const std::uint8_t> local_header, const CentralDirectoryRecord& entry);

} // namespace wrapzo
