#include "convers/personal_file.h"

#include "convers/state.h"
#include "os/file.h"
#include "runtime/state_file.h"
#include "runtime/text.h"

#include <utility>

namespace kelo {
namespace {

constexpr std::string_view file_name = "convers.prs";

// A record is the key, the text with its NUL, and a byte each for the stamp, the width and the two character sets.
constexpr std::size_t key_size = 6;
constexpr std::size_t max_stored_text = 117;
constexpr std::size_t stamp_offset = key_size + max_stored_text + 1;
using Record = std::array<std::uint8_t, stamp_offset + 4>;

// When a record was last used, in steps of about half a year.
std::uint8_t current_stamp()
{
    return cvs_now >> 24;
}

Record record_of(const cvs_conn& user)
{
    Record record{};
    ByteWriter writer(record);
    writer.text(strupr(user.name), key_size, ' ');
    writer.text(user.personal, max_stored_text);
    writer.u8(0);
    writer.u8(current_stamp());
    writer.u8(user.width);
    writer.u8(static_cast<std::uint8_t>(user.cs_in));
    writer.u8(static_cast<std::uint8_t>(user.cs_out));
    return record;
}

Charset known_charset(std::uint8_t code)
{
    return charset_name(Charset{code}).empty() ? Charset::iso : Charset{code};
}

void take_over(const Record& record, cvs_conn& user)
{
    ByteReader reader(record);
    reader.skip(key_size);
    user.personal = reader.text(max_stored_text);
    reader.skip(2);
    const unsigned width = reader.u8();
    user.width = width < cvs_min_width ? cvs_default_width : width;
    user.cs_in = known_charset(reader.u8());
    user.cs_out = known_charset(reader.u8());
}

bool same_key(const Record& a, const Record& b)
{
    return std::equal(a.begin(), a.begin() + key_size, b.begin());
}

// Moves to the record that has the key of `wanted` and returns it. When there is none, the file is left behind its last
// whole record.
std::optional<Record> seek_record(File& file, const Record& wanted)
{
    Record stored;
    for (std::uint32_t position = 0;; position += stored.size()) {
        const bool is_whole = file.read(stored) == stored.size();
        if (!is_whole || same_key(stored, wanted))
            return file.seek(position) && is_whole ? std::optional(stored) : std::nullopt;
    }
}

// Writes the record over the one with its key, or else behind the last whole record. Any user can ask for this as often
// as he likes, so it writes in place and does not wait for the disk.
bool write_record(const Record& record)
{
    File file(file_name, FileMode::update);
    if (file)
        seek_record(file, record);
    else
        file = File(file_name, FileMode::create);
    return state_saved(file.write(record) && file.close(), file_name);
}

} // namespace

bool prs_store(const cvs_conn& user)
{
    return write_record(record_of(user));
}

// Reading needs no folder that can be written.
void prs_load(cvs_conn& user)
{
    File file(file_name, FileMode::read);
    std::optional<Record> stored = seek_record(file, record_of(user));
    if (!stored)
        return;
    take_over(*stored, user);
    if (std::exchange((*stored)[stamp_offset], current_stamp()) != current_stamp())
        write_record(*stored);
}

} // namespace kelo
