#include "convers/personal_file.h"

#include "convers/state.h"
#include "os/error.h"
#include "os/file.h"
#include "runtime/text.h"

#include <cerrno>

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

// False at the end of the file, and for a last record that is cut short.
bool read_record(File& file, Record& record)
{
    return file.read(record) == record.size();
}

// Puts `record` in the place of the one with its key, or at the end.
void store(const Record& record)
{
    File old(file_name, FileMode::read);
    if (!old && os_errno() != ENOENT)
        return;
    FileReplacement replacement(file_name);
    bool placed = false;
    for (Record stored; read_record(old, stored);) {
        const bool is_replaced = !placed && same_key(stored, record);
        replacement.file().write(is_replaced ? record : stored);
        placed |= is_replaced;
    }
    if (!placed)
        replacement.file().write(record);
    replacement.commit();
}

} // namespace

void prs_store(const cvs_conn& user)
{
    store(record_of(user));
}

void prs_load(cvs_conn& user)
{
    const Record wanted = record_of(user);
    File file(file_name, FileMode::read);
    for (Record stored; read_record(file, stored);) {
        if (!same_key(stored, wanted))
            continue;
        take_over(stored, user);
        if (stored[stamp_offset] != current_stamp()) {
            stored[stamp_offset] = current_stamp();
            store(stored);
        }
        return;
    }
}

} // namespace kelo
