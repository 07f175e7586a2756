// The engine's side of the progress protocol. Without a progress object it says nothing and is never stopped.
#pragma once

#include "wrapzo/archive_progress.h"

#include <cstdint>
#include <optional>
#include <string>

namespace wrapzo {

// What the progress object is told, and what the caller gets.
struct ArchiveFault {
    unsigned long error;
    HRESULT result;
};

namespace fault {

constexpr ArchiveFault bad_argument{BV_ERROR_ARGUMENT, E_INVALIDARG};
constexpr ArchiveFault bad_name{BV_ERROR_ARGUMENT, BV_E_FILE_NAME};
constexpr ArchiveFault wrong_mode{BV_ERROR_MODE, E_FAIL};
constexpr ArchiveFault cannot_create{BV_ERROR_CREATE, BV_E_FILE_CREATE};
constexpr ArchiveFault cannot_open{BV_ERROR_OPEN, BV_E_FILE_CREATE};
constexpr ArchiveFault cannot_read{BV_ERROR_READ, BV_E_FILE_READ};
constexpr ArchiveFault cannot_write{BV_ERROR_WRITE, BV_E_FILE_WRITE};
constexpr ArchiveFault no_memory{BV_ERROR_MEMORY, E_OUTOFMEMORY};
constexpr ArchiveFault no_space{BV_ERROR_SPACE, BV_E_NO_SPACE};
constexpr ArchiveFault no_match{BV_ERROR_NO_MATCH, S_FALSE};
constexpr ArchiveFault not_an_archive{BV_ERROR_SIGNATURE, BV_E_NOT_AN_ARCHIVE};
constexpr ArchiveFault missing_volume{BV_ERROR_VOLUME, BV_E_FILE_NAME};
constexpr ArchiveFault short_pattern{BV_ERROR_BUFFER, BV_E_BUFFER_TOO_SMALL};
constexpr ArchiveFault corrupt{BV_ERROR_CRC, BV_E_FILE_CORRUPT};

} // namespace fault

class Reporter {
public:
    static constexpr HRESULT replace = S_OK;
    static constexpr HRESULT skip = S_FALSE;

    explicit Reporter(CBvArchiveProgress* progress = nullptr) : progress_(progress) {}

    // Reports a fault in the step `context`, and returns its result.
    HRESULT fail(ArchiveFault fault, std::string_view context, std::string_view detail = {}) const;

    // Names what comes next, with its size unless the caller has declined sizes.
    void announce(std::string_view name, std::uint64_t size, bool with_size = true) const;

    void notify(unsigned long code) const;
    void notify(unsigned long code, std::string_view name) const;

    // Counts bytes as done. Negative when the owner wants the work to stop.
    HRESULT count(std::uint64_t bytes) const;

    // Waits out a pause. BV_E_CANCELLED or S_OK.
    HRESULT check() const;

    // Both, as after each block.
    HRESULT advance(std::uint64_t bytes) const;

    // Asks BV_NOTIFY_ASK_REPLACE or BV_NOTIFY_ASK_READ_ONLY, unless that question has been answered for all. Gives
    // `replace`, `skip`, or whatever else the owner has set, such as BV_E_CANCELLED.
    HRESULT ask(unsigned long question, std::string_view name);

private:
    void set_name(std::string_view name) const;

    CBvArchiveProgress* progress_;
    std::optional<HRESULT> for_all_existing_;
    std::optional<HRESULT> for_all_read_only_;
};

} // namespace wrapzo
