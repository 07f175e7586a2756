#include "sound/media_container.h"

#include <array>
#include <cstdio>

namespace vemsetup {
namespace {

constexpr std::string_view magic = "Vem^Media!";
constexpr std::string_view other_magic = "Vem^Audio!";
constexpr unsigned newest_version = 3;
constexpr std::size_t header_size = 40;

// As unsigned numbers, the ids from here up are not those of sounds.
constexpr std::uint16_t first_special_id = 65000;

bool read_chunks(ByteReader& directory, Bytes file, unsigned version, MediaContainer& container)
{
    for (std::uint32_t left = directory.u32(); left > 0; --left) {
        directory.skip(4); // the number of its users
        const std::uint32_t offset = directory.u32();
        const auto data = slice(file, offset, directory.u32());
        std::uint8_t type = 0;
        if (version == newest_version) {
            directory.skip(4); // the checksum
            type = directory.u8();
            directory.skip(7);
        }
        if (!directory.ok() || !data)
            return false;
        container.chunks.push_back({*data, type});
    }
    return true;
}

bool read_map(ByteReader& directory, MediaContainer& container)
{
    for (std::uint32_t left = directory.u32(); left > 0; --left) {
        const MediaContainer::MapEntry entry{static_cast<std::int16_t>(directory.u16()),
                                             static_cast<MediaKey>(directory.u16()), directory.u32()};
        if (!directory.ok() || entry.chunk >= container.chunks.size())
            return false;
        container.map.push_back(entry);
    }
    return true;
}

bool read_index(ByteReader& directory, MediaContainer& container)
{
    for (unsigned left = directory.u16(); left > 0; --left) {
        const std::uint32_t first = directory.u32();
        if (!directory.ok() || first > container.map.size())
            return false;
        container.first_map_entry.push_back(first);
    }
    return directory.ok();
}

int search_map(const MediaContainer& container, std::size_t first, std::int16_t stream, MediaKey key)
{
    for (const auto& entry : std::span(container.map).subspan(first)) {
        if (entry.stream == stream && entry.key == key)
            return static_cast<int>(entry.chunk);
    }
    return no_chunk;
}

} // namespace

std::optional<MediaContainer> MediaOpen(Bytes memory)
{
    ByteReader header(memory);
    const std::string_view found = as_text(header.take(magic.size()));
    const unsigned version = header.u16();
    if (memory.size() < header_size || (found != magic && found != other_magic) || version > newest_version)
        return std::nullopt;
    if (version == newest_version)
        header.skip(2); // flags
    header.skip(4);     // the size of the file
    const std::uint32_t directory_offset = header.u32();
    const auto tables = slice(memory, directory_offset, header.u32());
    if (!tables)
        return std::nullopt;

    MediaContainer container;
    ByteReader directory(*tables);
    if (!read_chunks(directory, memory, version, container) || !read_map(directory, container) ||
        !read_index(directory, container))
        return std::nullopt;
    return container;
}

std::optional<MediaContainer> MediaOpen(const char* path)
{
    std::FILE* file = std::fopen(path, "rb");
    if (!file)
        return std::nullopt;
    const auto contents = std::make_shared<std::vector<std::uint8_t>>();
    std::array<std::uint8_t, BUFSIZ> piece;
    while (!std::feof(file) && !std::ferror(file)) {
        const std::size_t size = std::fread(piece.data(), 1, piece.size(), file);
        contents->insert(contents->end(), piece.begin(), piece.begin() + size);
    }
    std::fclose(file);

    auto container = MediaOpen(*contents);
    if (container)
        container->contents = contents;
    return container;
}

int MediaFindChunk(const MediaContainer& container, std::int16_t stream, MediaKey key)
{
    const auto id = static_cast<std::uint16_t>(stream);
    if (id >= first_special_id)
        return search_map(container, 0, stream, key);
    const bool indexed = id < container.first_map_entry.size();
    const int own = indexed ? search_map(container, container.first_map_entry[id], stream, key) : no_chunk;
    return own != no_chunk ? own : search_map(container, 0, every_stream, key);
}

std::optional<Bytes> MediaReadChunk(const MediaContainer& container, int chunk, std::size_t offset, std::size_t length)
{
    if (chunk < 0 || chunk >= std::ssize(container.chunks))
        return std::nullopt;
    return slice(container.chunks[chunk].data, offset, length);
}

} // namespace vemsetup
