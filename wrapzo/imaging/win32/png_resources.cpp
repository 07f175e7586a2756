#include "imaging/png_reader.h"
#include "wrapzo/png_files.h"
#include "wrapzo/resources.h"

HRESULT WINAPI BvLoadResourcePngDibEx(HBVLANG language, const char* name, BITMAPINFOHEADER** dib)
{
    constexpr WORD png_resource_type = 32;
    if (!dib)
        return E_INVALIDARG;
    *dib = nullptr;

    DWORD size = 0;
    const void* bytes = BvLoadResourceCustom(language, name, MAKEINTRESOURCEA(png_resource_type), &size);
    if (!bytes)
        bytes = BvLoadResourceCustom(language, name, "BINARY", &size);
    if (!bytes || size == 0)
        return BV_E_RESOURCE_MISSING;
    return wrapzo::imaging::decode_png({static_cast<const BYTE*>(bytes), size}, *dib);
}

BITMAPINFOHEADER* WINAPI BvLoadResourcePngDib(HBVLANG language, const char* name)
{
    BITMAPINFOHEADER* dib = nullptr;
    BvLoadResourcePngDibEx(language, name, &dib);
    return dib;
}

HRESULT WINAPI BvLoadPngDib(HBVLANG language, const char* name, DWORD flags, BITMAPINFOHEADER** dib)
{
    return flags & BV_PNG_FROM_DISK ? BvLoadDiskPngDibEx(name, dib) : BvLoadResourcePngDibEx(language, name, dib);
}
