#include "tests/support/containers.h"

#include "payload/inflate_stream.h"

#include <algorithm>

#include <zlib.h>

namespace vemsetup {
namespace {

Blob deflated(const std::string& data)
{
    uLongf size = compressBound(data.size());
    Blob wrapped(size);
    compress(wrapped.data(), &size, bytes_of(data).data(), data.size());
    // Without zlib's header and checksum.
    return Blob(wrapped.begin() + 2, wrapped.begin() + size - 4);
}

} // namespace

Blob& Blob::number(std::uint64_t value, int size)
{
    for (int i = 0; i < size; ++i)
        push_back(static_cast<std::uint8_t>(value >> 8 * i));
    return *this;
}

Blob& Blob::zeros(std::size_t count)
{
    resize(size() + count);
    return *this;
}

Blob& Blob::add(Bytes bytes)
{
    insert(end(), bytes.begin(), bytes.end());
    return *this;
}

Blob Blob::patched(std::size_t offset, std::uint64_t value, int size) const
{
    Blob copy = *this;
    std::ranges::copy(Blob().number(value, size), copy.begin() + offset);
    return copy;
}

TestEntry text_entry(std::uint32_t group, const std::string& name, const std::string& text)
{
    return {group, name, text + '\0'};
}

Blob make_payload(const std::vector<TestEntry>& entries)
{
    Blob body, directory;
    for (const TestEntry& entry : entries) {
        const Blob stored = entry.method == Method::deflated ? deflated(entry.data) : Blob().add(bytes_of(entry.data));
        Blob record;
        record.u32(42 + body.size()).u32(41 + entry.name.size()).u32(entry.group).u32(crc32_of(bytes_of(entry.data)));
        record.u32(stored.size()).u32(entry.data.size()).number(entry.time, 8).zeros(4);
        record.u16(static_cast<int>(entry.method)).u16(entry.name.size() + 1).add(bytes_of(entry.name)).zeros(1);
        body.add(record).add(stored);
        directory.add(record);
    }
    Blob checked;
    checked.u32(entries.size()).u32(42 + body.size()).u32(directory.size()).zeros(8).add(body).add(directory);
    return Blob()
        .add(bytes_of("_VemSetup!"))
        .u16(1)
        .zeros(2)
        .u32(22 + checked.size())
        .u32(crc32_of(checked))
        .add(checked);
}

Blob make_media(const std::vector<TestChunk>& chunks, int version, std::string_view magic)
{
    Blob body, table, map, index;
    for (std::size_t i = 0; i < chunks.size(); ++i) {
        const TestChunk& chunk = chunks[i];
        table.u32(1).u32(40 + body.size()).u32(chunk.data.size());
        if (version == 3)
            table.zeros(4).number(chunk.type, 1).zeros(7);
        body.add(chunk.data);
        map.u16(chunk.stream).u16(chunk.key).u32(i);
        if (chunk.stream == std::ssize(index) / 4)
            index.u32(i);
    }
    const Blob directory =
        Blob().u32(chunks.size()).add(table).u32(chunks.size()).add(map).u16(index.size() / 4).add(index);

    Blob file;
    file.add(bytes_of(magic)).u16(version).zeros(version == 3 ? 2 : 0);
    file.u32(40 + body.size() + directory.size()).u32(40 + body.size()).u32(directory.size()).resize(40);
    return file.add(body).add(directory);
}

} // namespace vemsetup
