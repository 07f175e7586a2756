#include "payload/payload.h"

#include "payload/inflate_stream.h"
#include "payload/names.h"

#include <algorithm>
#include <charconv>
#include <new>
#include <utility>

namespace vemsetup {
namespace {

constexpr std::string_view magic = "_VemSetup!";
constexpr unsigned newest_version = 1;
constexpr std::size_t header_size = 42;
constexpr std::size_t checked_from = 22;
constexpr std::size_t record_size = 40;
constexpr std::uint64_t best_deflate_ratio = 1032;

bool ends_in_nul(Bytes bytes)
{
    return !bytes.empty() && bytes.back() == 0;
}

std::string_view until_nul(Bytes bytes)
{
    const std::string_view text = as_text(bytes);
    return text.substr(0, text.find('\0'));
}

bool in_group(const SetupPayloadEntry& entry, std::int64_t group)
{
    return group == any_group || entry.group == group;
}

std::optional<SetupPayloadEntry> read_record(ByteReader& directory, Bytes container)
{
    SetupPayloadEntry entry;
    const std::uint64_t offset = directory.u32();
    const std::uint32_t length = directory.u32();
    entry.group = directory.u32();
    entry.crc = directory.u32();
    const std::uint32_t stored_size = directory.u32();
    entry.size = directory.u32();
    entry.time = directory.u64();
    directory.skip(4);
    entry.method = Method{directory.u16()};
    const Bytes name = directory.take(directory.u16());

    const auto stored = slice(container, offset + length, stored_size);
    if (!directory.ok() || length != record_size + name.size() || !ends_in_nul(name) || !stored)
        return std::nullopt;
    entry.name = until_nul(name);
    entry.stored = *stored;
    if (entry.name.starts_with('?') && entry.method == Method::stored && !ends_in_nul(entry.stored))
        return std::nullopt;
    return entry;
}

// Keeps a damaged size field from claiming memory that the data could never fill.
bool size_is_possible(const SetupPayloadEntry& entry)
{
    if (entry.method == Method::stored)
        return entry.size == entry.stored.size();
    return entry.method == Method::deflated && entry.size <= entry.stored.size() * best_deflate_ratio;
}

template <typename Byte>
std::span<Byte> first_piece(std::span<Byte> bytes)
{
    return bytes.first(std::min(bytes.size(), payload_piece_size));
}

// The checksum of the inflated data, or nothing unless that fills `output` exactly.
std::optional<std::uint32_t> inflate_exactly(Bytes input, std::span<std::uint8_t> output)
{
    using Status = InflateStream::Status;
    auto stream = InflateStream::create();
    if (!stream)
        return std::nullopt;

    // Calls `step` with one window after the other for as long as it fills them.
    const auto drain = [&output](auto step) {
        for (;;) {
            const auto window = first_piece(output);
            const auto [status, produced] = step(window);
            output = output.subspan(produced);
            if (status != Status::output_full || window.empty())
                return status == Status::done;
        }
    };

    while (!input.empty()) {
        Bytes piece = first_piece(input);
        input = input.subspan(piece.size());
        if (!drain([&](auto window) { return stream->feed(std::exchange(piece, {}), window); }))
            return std::nullopt;
    }
    if (!drain([&](auto window) { return stream->finish(window); }) || !output.empty())
        return std::nullopt;
    return stream->crc();
}

} // namespace

std::optional<Payload> PayloadLoad(Bytes resource)
{
    ByteReader header(resource);
    if (as_text(header.take(magic.size())) != magic || header.u16() > newest_version)
        return std::nullopt;
    header.skip(2);
    const auto container = slice(resource, 0, header.u32());
    if (!container || container->size() < header_size)
        return std::nullopt;

    Payload payload;
    payload.crc = header.u32();
    payload.checked = container->subspan(checked_from);
    const std::uint32_t count = header.u32();
    const std::uint32_t directory_offset = header.u32();
    const auto records = slice(*container, directory_offset, header.u32());
    if (!records)
        return std::nullopt;

    ByteReader directory(*records);
    for (std::uint32_t i = 0; i < count; ++i) {
        const auto entry = read_record(directory, *container);
        if (!entry)
            return std::nullopt;
        payload.entries.push_back(*entry);
    }
    return payload;
}

int PayloadCountInGroup(const Payload& payload, std::int64_t group)
{
    return static_cast<int>(
        std::ranges::count_if(payload.entries, [group](const auto& entry) { return in_group(entry, group); }));
}

int PayloadFind(const Payload& payload, std::int64_t group, std::string_view name)
{
    const auto found = std::ranges::find_if(
        payload.entries, [&](const auto& entry) { return in_group(entry, group) && same_name(entry.name, name); });
    return found == payload.entries.end() ? no_entry : static_cast<int>(found - payload.entries.begin());
}

int PayloadIndexInGroup(const Payload& payload, std::int64_t group, int n)
{
    for (int index = 0; index < std::ssize(payload.entries); ++index) {
        if (in_group(payload.entries[index], group) && n-- == 0)
            return index;
    }
    return no_entry;
}

const SetupPayloadEntry* PayloadEntryInfo(const Payload& payload, int index)
{
    return index >= 0 && index < std::ssize(payload.entries) ? &payload.entries[index] : nullptr;
}

std::optional<Bytes> PayloadDataPointer(const Payload& payload, int index)
{
    const SetupPayloadEntry* entry = PayloadEntryInfo(payload, index);
    if (!entry || entry->method != Method::stored)
        return std::nullopt;
    return entry->stored;
}

std::optional<EntryData> PayloadReadEntry(const Payload& payload, int index, Terminator terminator)
{
    const SetupPayloadEntry* entry = PayloadEntryInfo(payload, index);
    if (!entry || !size_is_possible(*entry))
        return std::nullopt;

    EntryData data;
    const std::uint64_t size = std::uint64_t{entry->size} + (terminator == Terminator::nul ? 1 : 0);
    if (size > data.bytes.max_size())
        return std::nullopt;
    try {
        data.bytes.resize(static_cast<std::size_t>(size));
    } catch (const std::bad_alloc&) {
        return std::nullopt;
    }

    const auto output = std::span(data.bytes).first(entry->size);
    if (entry->method == Method::stored)
        std::ranges::copy(entry->stored, output.begin());
    const auto crc = entry->method == Method::stored ? crc32_of(output) : inflate_exactly(entry->stored, output);
    if (!crc)
        return std::nullopt;
    data.crc_matches = *crc == entry->crc;
    return data;
}

bool PayloadTestEntry(const Payload& payload, int index)
{
    const auto data = PayloadReadEntry(payload, index);
    return data && data->crc_matches;
}

std::optional<std::uint32_t> PayloadDirectiveNumber(std::optional<std::string_view> text)
{
    if (!text)
        return std::nullopt;
    const auto digits = text->substr(std::min(text->find_first_not_of(" \t"), text->size()));
    std::uint32_t number = 0;
    if (std::from_chars(digits.data(), digits.data() + digits.size(), number).ec != std::errc{})
        return std::nullopt;
    return number;
}

std::optional<std::string_view> payload_text(const Payload& payload, std::int64_t group, std::string_view name)
{
    const auto data = PayloadDataPointer(payload, PayloadFind(payload, group, name));
    if (!data)
        return std::nullopt;
    return until_nul(*data);
}

std::optional<std::uint32_t> payload_number(const Payload& payload, std::int64_t group, std::string_view name)
{
    return PayloadDirectiveNumber(payload_text(payload, group, name));
}

std::optional<std::string> read_entry_text(const Payload& payload, int index)
{
    const auto data = PayloadReadEntry(payload, index, Terminator::nul);
    if (!data)
        return std::nullopt;
    return std::string(until_nul(data->bytes));
}

} // namespace vemsetup
