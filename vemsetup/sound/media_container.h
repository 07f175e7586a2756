// The product's media file: chunks, found through a map by stream id and key.
#pragma once

#include "payload/bytes.h"

#include <memory>
#include <vector>

namespace vemsetup {

constexpr int no_chunk = -1;

// Stream ids from 0 up are the sounds. These two stand for the file as a whole and for every stream in it.
constexpr std::int16_t whole_container = -2;
constexpr std::int16_t every_stream = -3;

enum class MediaKey : std::int16_t { title = 3, name = 4, maker = 5, maker_note = 6, audio = 7, information = 8 };

struct MediaContainer {
    struct Chunk {
        Bytes data;
        std::uint8_t type = 0;
    };

    struct MapEntry {
        std::int16_t stream = 0;
        MediaKey key{};
        std::uint32_t chunk = 0;
    };

    std::vector<Chunk> chunks;
    std::vector<MapEntry> map;
    std::vector<std::uint32_t> first_map_entry;                // by stream id
    std::shared_ptr<const std::vector<std::uint8_t>> contents; // of a container that was read from a file
};

// Opens a container in place; `memory` must outlive it. Nothing when anything in it points outside `memory` or its own
// tables. Checksums are not looked at, as files with stale ones exist.
std::optional<MediaContainer> MediaOpen(Bytes memory);

// Opens the container in a file.
std::optional<MediaContainer> MediaOpen(const char* path);

// The index of the stream's chunk for `key`, else of the one that serves every stream, else no_chunk.
int MediaFindChunk(const MediaContainer& container, std::int16_t stream, MediaKey key);

// A part of a chunk, in place. Nothing when there is no such chunk or it is too short.
std::optional<Bytes> MediaReadChunk(const MediaContainer& container, int chunk, std::size_t offset, std::size_t length);

} // namespace vemsetup
