#include "archive/records.h"

#include "archive/names.h"

#include <algorithm>

namespace wrapzo {
namespace {

constexpr std::uint32_t local_signature = 0x0A034D55;
constexpr std::uint32_t directory_signature = 0x0B014D55;
constexpr std::uint32_t end_signature = 0x0C054D55;
constexpr std::uint32_t reserved = 0;

class FieldWriter {
public:
    FieldWriter& u32(std::uint32_t value) { return number(value, 4); }
    FieldWriter& u64(std::uint64_t value) { return number(value, 8); }

    FieldWriter& text(std::wstring_view units)
    {
        for (const wchar_t unit : units)
            number(unit, 2);
        return *this;
    }

    Bytes take() { return std::move(bytes_); }

private:
    FieldWriter& number(std::uint64_t value, int width)
    {
        for (; width > 0; --width, value >>= 8)
            bytes_.push_back(static_cast<std::uint8_t>(value));
        return *this;
    }

    Bytes bytes_;
};

// What lies beyond the end reads as zero or empty, and sets `overran`.
class FieldReader {
public:
    explicit FieldReader(std::span<const std::uint8_t> bytes) : rest_(bytes) {}

    std::uint32_t u32() { return static_cast<std::uint32_t>(number(4)); }
    std::uint64_t u64() { return number(8); }
    void skip_reserved(int words) { take(4 * words); }

    std::wstring text(std::uint64_t length)
    {
        const std::span<const std::uint8_t> bytes = take(2 * length);
        std::wstring units(bytes.size() / 2, L'\0');
        for (std::size_t i = 0; i < units.size(); ++i)
            units[i] = static_cast<wchar_t>(bytes[2 * i] | bytes[2 * i + 1] << 8);
        return units;
    }

    bool at_end() const { return rest_.empty(); }
    bool overran() const { return overran_; }

private:
    std::span<const std::uint8_t> take(std::uint64_t count)
    {
        overran_ = overran_ || count > rest_.size();
        const std::span<const std::uint8_t> taken = rest_.first(overran_ ? 0 : static_cast<std::size_t>(count));
        rest_ = rest_.subspan(taken.size());
        return taken;
    }

    std::uint64_t number(int width)
    {
        std::uint64_t value = 0;
        int shift = 0;
        for (const std::uint64_t byte : take(width)) {
            value |= byte << shift;
            shift += 8;
        }
        return value;
    }

    std::span<const std::uint8_t> rest_;
    bool overran_ = false;
};

// A text has as many units as it has bytes in the code page; double-byte characters leave zeros at its end.
std::wstring to_stored(std::string_view text)
{
    std::wstring units = platform::widen(text);
    units.resize(text.size());
    return units;
}

std::string from_stored(const std::wstring& units)
{
    return platform::narrow(units.c_str());
}

// The 48 bytes behind the signature that the local header and the directory record share.
void write_description(FieldWriter& out, const LocalEntryHeader& entry)
{
    out.u32(reserved).u32(reserved).u32(entry.compression).u32(entry.level).u64(entry.time);
    out.u32(entry.stored_crc).u32(entry.content_crc).u64(entry.stored_size).u64(entry.size);
}

LocalEntryHeader read_description(FieldReader& in)
{
    in.skip_reserved(2);
    return {.compression = in.u32(),
            .level = in.u32(),
            .time = in.u64(),
            .stored_crc = in.u32(),
            .content_crc = in.u32(),
            .stored_size = in.u64(),
            .size = in.u64()};
}

std::optional<CentralDirectoryRecord> read_directory_record(FieldReader& in)
{
    if (in.u32() != directory_signature)
        return std::nullopt;
    CentralDirectoryRecord entry{read_description(in)};
    const std::uint32_t lengths[] = {in.u32(), in.u32(), in.u32()};
    in.skip_reserved(1);
    entry.attributes = in.u32();
    in.skip_reserved(1);
    entry.offset = in.u64();
    entry.stored_name = in.text(lengths[0]);
    entry.second_text = in.text(lengths[1]);
    entry.third_text = in.text(lengths[2]);
    if (in.overran())
        return std::nullopt;
    entry.name = from_stored(entry.stored_name);
    return entry;
}

std::optional<EndOfCentralDirectoryRecord> read_end_record(FieldReader in)
{
    if (in.u32() != end_signature)
        return std::nullopt;
    EndOfCentralDirectoryRecord end;
    end.volume_count = in.u32();
    in.skip_reserved(2); // the second is the entry count, which is stored twice
    end.entry_count = in.u32();
    end.directory_size = in.u64();
    end.directory_offset = in.u64();
    end.base = in.u64();
    const std::uint32_t lengths[] = {in.u32(), in.u32(), in.u32()};
    end.comment = shortened(from_stored(in.text(lengths[0])), longest_comment);
    end.volume_name = shortened(from_stored(in.text(lengths[1])), longest_path);
    in.text(lengths[2]);
    return in.overran() ? std::nullopt : std::optional(end);
}

} // namespace

std::uint64_t add_sizes(std::uint64_t a, std::uint64_t b)
{
    constexpr std::uint64_t largest = INT64_MAX;
    return std::min(std::min(a, largest) + std::min(b, largest), largest);
}

void LocalEntryHeader::set_name(std::string_view text)
{
    name = text;
    stored_name = to_stored(text);
}

Bytes encode_local_header(const LocalEntryHeader& entry)
{
    FieldWriter out;
    write_description(out.u32(local_signature), entry);
    out.u32(entry.attributes).u32(entry.stored_name.size()).u32(entry.second_text.size());
    return out.text(entry.stored_name).text(entry.second_text).take();
}

Bytes encode_directory(std::span<const CentralDirectoryRecord> entries)
{
    FieldWriter out;
    for (const CentralDirectoryRecord& entry : entries) {
        write_description(out.u32(directory_signature), entry);
        out.u32(entry.stored_name.size()).u32(entry.second_text.size()).u32(entry.third_text.size());
        out.u32(reserved).u32(entry.attributes).u32(reserved).u64(entry.offset);
        out.text(entry.stored_name).text(entry.second_text).text(entry.third_text);
    }
    return out.take();
}

Bytes encode_end_record(const EndOfCentralDirectoryRecord& end)
{
    FieldWriter out;
    out.u32(end_signature).u32(end.volume_count).u32(reserved).u32(end.entry_count).u32(end.entry_count);
    out.u64(end.directory_size).u64(end.directory_offset).u64(end.base);
    out.u32(end.comment.size()).u32(end.volume_name.size()).u32(reserved);
    return out.text(to_stored(end.comment)).text(to_stored(end.volume_name)).take();
}

Bytes encode_field(std::uint64_t value)
{
    return FieldWriter().u64(value).take();
}

std::optional<EndOfCentralDirectoryRecord> find_end_record(std::span<const std::uint8_t> tail, std::uint64_t position)
{
    for (std::size_t length = end_record_bytes; length <= tail.size(); ++length) {
        std::optional<EndOfCentralDirectoryRecord> end = read_end_record(FieldReader(tail.last(length)));
        if (end && end->position() == position + tail.size() - length)
            return end;
    }
    return std::nullopt;
}

std::optional<std::vector<CentralDirectoryRecord>> decode_directory(std::span<const std::uint8_t> bytes,
                                                                    const EndOfCentralDirectoryRecord& end)
{
    std::vector<CentralDirectoryRecord> entries;
    for (FieldReader in(bytes); !in.at_end();) {
        std::optional<CentralDirectoryRecord> entry = read_directory_record(in);
        if (!entry)
            return std::nullopt;
        entries.push_back(std::move(*entry));
    }
    if (entries.size() < end.entry_count)
        return std::nullopt;
    return entries;
}

bool confirms(std::span<const std::uint8_t> local_header, const CentralDirectoryRecord& entry)
{
    FieldReader in(local_header);
    if (in.u32() != local_signature || read_description(in).time != entry.time || in.u32() != entry.attributes)
        return false;
    const std::uint32_t lengths[] = {in.u32(), in.u32()};
    return in.text(lengths[0]) == entry.stored_name;
}

} // namespace wrapzo
