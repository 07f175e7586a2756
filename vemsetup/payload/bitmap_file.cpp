#include "payload/bitmap_file.h"

#include <algorithm>
#include <array>
#include <cstdlib>

namespace vemsetup {
namespace {

constexpr std::size_t pixel_offset_at = 10;
constexpr std::size_t file_header_size = 14;
constexpr std::uint32_t basic_info_size = 40;
constexpr std::uint64_t colour_size = 4;
constexpr std::array<unsigned, 6> depths = {1, 4, 8, 16, 24, 32};

enum class Compression : std::uint32_t { none, rle8, rle4, bit_fields };

std::uint64_t colour_count(unsigned depth, std::uint32_t declared)
{
    return declared == 0 && depth <= 8 ? 1u << depth : declared;
}

} // namespace

std::optional<BitmapFile> parse_bitmap_file(Bytes file)
{
    ByteReader reader(file);
    reader.skip(pixel_offset_at);
    const std::uint32_t pixel_offset = reader.u32();
    const std::uint32_t header_size = reader.u32();
    const std::int64_t width = static_cast<std::int32_t>(reader.u32());
    const std::int64_t height = static_cast<std::int32_t>(reader.u32());
    reader.skip(2);
    const unsigned depth = reader.u16();
    const Compression compression{reader.u32()};
    const std::uint32_t packed_size = reader.u32();
    reader.skip(8);
    const std::uint64_t colours = colour_count(depth, reader.u32());
    if (!reader.ok() || header_size < basic_info_size || width <= 0 || height == 0 ||
        std::ranges::count(depths, depth) == 0 || compression > Compression::bit_fields)
        return std::nullopt;

    // The larger headers hold the three colour masks themselves.
    const std::uint64_t masks = compression == Compression::bit_fields && header_size == basic_info_size ? 3 : 0;
    const std::uint64_t row_size = (width * depth + 31) / 32 * 4;
    const bool packed = compression == Compression::rle8 || compression == Compression::rle4;
    const auto info = slice(file, file_header_size, header_size + (masks + colours) * colour_size);
    const auto pixels = slice(file, pixel_offset, packed ? packed_size : row_size * std::abs(height));
    if (!info || !pixels || pixels->empty())
        return std::nullopt;
    return BitmapFile{*info, *pixels};
}

} // namespace vemsetup
