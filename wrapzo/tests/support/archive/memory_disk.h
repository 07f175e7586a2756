// The system under the archive engine on the host: a drive C in memory that fails on demand.
#pragma once

#include "archive/names.h"
#include "archive/records.h"

#include <map>

namespace wrapzo::test {

struct DiskNode {
    std::string path; // without a closing backslash
    std::uint32_t attributes = 0;
    platform::FileTimes times{};
    Bytes bytes;
    std::optional<std::uint64_t> blank_size; // reads as that many zeros, and forgets what is written
    int openers = 0;
};

class MemoryDisk {
public:
    static constexpr std::uint64_t clock = 0x01D0'0000'0000'0000;

    MemoryDisk();

    // Relative paths start at "C:\". Missing folders are created.
    DiskNode& put(const std::string& path, std::string_view content = {});
    DiskNode& put_folder(const std::string& path);

    // Null when there is nothing of that name.
    DiskNode* find(const std::string& path);

    std::string content(const std::string& path);

    // The content of all that is below a folder, by relative name; a folder's name ends with a backslash.
    std::map<std::string, std::string> tree(const std::string& folder) const;

    // Makes the bytes 0x81 to 0x9F begin two-byte characters.
    void use_double_bytes();

    std::map<NameKey, DiskNode> nodes;
    CodePage code_page;
    std::uint64_t free_kilobytes = 1 << 24;
    std::string file_system = "NTFS";
    long operations_before_failure = -1; // one read, write, creation, flush or move fails when this has run down
};

// The disk that archive/platform.h works on.
extern MemoryDisk disk;

} // namespace wrapzo::test
