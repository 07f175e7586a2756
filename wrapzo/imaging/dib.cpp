#include "wrapzo/dib.h"

#include "imaging/channels.h"
#include "imaging/global_block.h"
#include "imaging/pixel_types.h"
#include "imaging/surface.h"

using namespace wrapzo::imaging;

namespace {

// A header with room for whatever may follow it.
struct BitmapInfo {
    BITMAPINFOHEADER header;
    RGBQUAD colours[max_palette_entries];
};

constexpr std::int64_t max_image_size = std::numeric_limits<LONG>::max() - std::int64_t{sizeof(BitmapInfo)};

} // namespace

HRESULT WINAPI BvVideo_InitBitmapInfo(BITMAPINFOHEADER* header, BVPIXELTYPE type, int width, int height,
                                      const RGBQUAD* palette, int palette_count, DWORD* image_size)
{
    DWORD compression = BI_RGB, masks[3];
    const int bits = BvPixelTypeToBitAttribs(type, &compression, nullptr, 0, masks);
    if (!header || bits == 0 || width < 0 || height < 0 || palette_count > max_palette_entries)
        return E_INVALIDARG;
    const std::int64_t stride = natural_stride(bits, width);
    if (stride > max_image_size || stride * height > max_image_size)
        return E_INVALIDARG;

    const int given = compression == BI_BITFIELDS ? 0 : std::max(palette_count, 0);
    *header = {.biSize = sizeof *header,
               .biWidth = width,
               .biHeight = height,
               .biPlanes = 1,
               .biBitCount = static_cast<WORD>(bits),
               .biCompression = compression,
               .biSizeImage = static_cast<DWORD>(stride * height),
               .biClrUsed = static_cast<DWORD>(given == 0 && bits <= 8 ? (1 << bits) - 1 : given)};
    if (compression == BI_BITFIELDS)
        store(header + 1, masks);
    else if (palette)
        std::memmove(header + 1, palette, given * sizeof *palette);
    if (image_size)
        *image_size = header->biSizeImage;
    return S_OK;
}

HRESULT WINAPI BvDibAlloc(BITMAPINFOHEADER** dib, BVPIXELTYPE type, int width, int height, const RGBQUAD* palette,
                          int palette_count, DWORD flags)
{
    if (!dib)
        return E_INVALIDARG;
    *dib = nullptr;

    BitmapInfo info{};
    const HRESULT result = BvVideo_InitBitmapInfo(&info.header, type, width, height, palette, palette_count, nullptr);
    if (FAILED(result))
        return result;

    const std::size_t info_size = pixels_offset(info.header);
    void* const block = allocate_block(info_size + info.header.biSizeImage, flags & BV_DIB_ZERO);
    if (!block)
        return E_OUTOFMEMORY;
    *dib = static_cast<BITMAPINFOHEADER*>(std::memcpy(block, &info, info_size));
    return S_OK;
}

HRESULT WINAPI BvDibFree(BITMAPINFOHEADER* dib, LONG)
{
    free_block(dib);
    return S_OK;
}

HRESULT WINAPI BvVideoDSP_ForceExternRef()
{
    return S_OK;
}
