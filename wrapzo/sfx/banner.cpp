#include "sfx/banner.h"

#include "sfx/resource_ids.h"
#include "wrapzo/imaging.h"

#include <algorithm>

namespace wrapzo {
namespace {

constexpr int top_margin = 11;

void free_picture(BITMAPINFOHEADER* picture)
{
    BvDibFree(picture, 0);
}

} // namespace

bool Banner::load(HBVLANG language, const std::string& path)
{
    return (!path.empty() && load_png(nullptr, path.c_str(), BV_PNG_FROM_DISK)) ||
           load_png(language, MAKEINTRESOURCEA(IDB_BANNER), 0);
}

bool Banner::load_png(HBVLANG language, const char* name, DWORD flags)
{
    BITMAPINFOHEADER* loaded = nullptr;
    if (FAILED(BvLoadPngDib(language, name, flags, &loaded)))
        return false;
    const Owned<BITMAPINFOHEADER*, free_picture> picture(loaded);
    size_ = {picture->biWidth, picture->biHeight};
    BITMAPINFO info{};
    DWORD image_size = 0;
    if (FAILED(BvVideo_InitBitmapInfo(&info.bmiHeader, BV_PIXEL_RGB24, size_.cx, size_.cy, nullptr, 0, &image_size)))
        return false;
    void* bits = nullptr;
    bitmap_.reset(CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0));
    return bitmap_ && SUCCEEDED(BvDibCopy(&info.bmiHeader, bits, nullptr, 0, picture.get(), nullptr, nullptr, 0, 0));
}

void Banner::draw(HDC dc, int client_width) const
{
    const MemoryDc source(CreateCompatibleDC(dc));
    const Selection selection(source.get(), bitmap_.get());
    BitBlt(dc, std::max<int>(client_width - size_.cx, 0) / 2, top_margin, size_.cx, size_.cy, source.get(), 0, 0,
           SRCCOPY);
}

} // namespace wrapzo
