#include "kernel/format.h"
#include "wrapzo/dib.h"
#include "wrapzo/numbers.h"

namespace {

const char* name_of(DWORD compression)
{
    switch (compression) {
    case BI_RGB:
        return "RGB";
    case BI_BITFIELDS:
        return "RGB (bitfields)";
    case BV_BI_BGRA:
        return "RGBA";
    case BV_BI_GREY:
        return "Grayscale";
    default:
        return nullptr;
    }
}

} // namespace

HRESULT WINAPI BvVideo_GetFormatText(DWORD compression, char* out, int out_chars)
{
    char code[sizeof compression + 1];
    BvFourCCToString(compression, code);
    const char* const name = name_of(compression);
    if (out_chars > 0)
        lstrcpynA(out, name ? name : code, out_chars);
    return S_OK;
}

HRESULT WINAPI BvVideo_GetAttribsText(const BITMAPINFOHEADER* header, char* out, DWORD)
{
    constexpr std::size_t longest = sizeof "-2147483648x-2147483648x65535";
    wrapzo::format_text({out, longest}, "%dx%dx%d", header->biWidth, header->biHeight, header->biBitCount);
    return S_OK;
}

HRESULT WINAPI BvVideo_GetAttribsTextEx(const BITMAPINFOHEADER* header, DWORD, char* out, DWORD, DWORD)
{
    return BvVideo_GetAttribsText(header, out, 0);
}
