// Packed bitmaps: one block with a header, then three masks or a palette, then the rows from the bottom one up.
// The address of the header is the image's handle.
#pragma once

#include "wrapzo/pixels.h"

BV_BEGIN_DECLS

// A flag of BvDibAlloc: clear the pixels.
#define BV_DIB_ZERO 0x00000001u

// What BvPixelTypeToBitAttribs tells of a type besides its bits.
typedef struct BVPIXELFORMAT {
    DWORD dwSize;
    LONG lColorSpace; // 4096 for the grey types, else -1
    LONG lReserved[4];
    double dGamma; // always 1
    BYTE bReserved[32];
} BVPIXELFORMAT;

// A compressed header is classified by its bit count like a plain one: ask BvVideo_IsCompressed first.
BVPIXELTYPE WINAPI BvGetPixelType(const BITMAPINFOHEADER* header);
BOOL WINAPI BvVideo_IsCompressed(const BITMAPINFOHEADER* header);

// Returns the bits of a pixel, and stores those of blue, green, red and the fourth channel. All 0 for an unknown type.
int WINAPI BvGetPixelBitsPerChannel(BVPIXELTYPE type, BYTE channel_bits[4]);

// Returns the bits of a pixel; 0 for an unknown type or a `format_size` that is too small. Each output may be null.
// The masks are red, green and blue, and 0 unless the compression is BI_BITFIELDS.
int WINAPI BvPixelTypeToBitAttribs(BVPIXELTYPE type, DWORD* compression, BVPIXELFORMAT* format, DWORD format_size,
                                   DWORD masks[3]);

int WINAPI BvCountBits(DWORD mask);
DWORD WINAPI BvCreateBitMask(int shift, int count);

// The name of a biCompression value, cut to `out_chars`.
HRESULT WINAPI BvVideo_GetFormatText(DWORD compression, char* out, int out_chars);

// Writes "<width>x<height>x<bits>", which takes at most 30 bytes.
HRESULT WINAPI BvVideo_GetAttribsText(const BITMAPINFOHEADER* header, char* out, DWORD ignored);
HRESULT WINAPI BvVideo_GetAttribsTextEx(const BITMAPINFOHEADER* header, DWORD ignored1, char* out, DWORD ignored2,
                                        DWORD ignored3);

// Convert between palette entries and four-byte colours that begin with red. The fourth byte becomes 0.
void WINAPI BvVideo_PaletteRGBAFromEntry(void* colours, const RGBQUAD* entries, int count);
void WINAPI BvVideo_PaletteEntryFromRGBA(RGBQUAD* entries, const void* colours, int count);

// Fills a header and, behind it, the masks or the given palette of at most 256 entries. With a count of 0, a type of
// up to 8 bits announces 2^bits - 1 entries. E_INVALIDARG for an unknown type and for a negative or too large size.
HRESULT WINAPI BvVideo_InitBitmapInfo(BITMAPINFOHEADER* header, BVPIXELTYPE type, int width, int height,
                                      const RGBQUAD* palette, int palette_count, DWORD* image_size);

// Makes an image with the header of BvVideo_InitBitmapInfo; palette entries that are not given are black.
HRESULT WINAPI BvDibAlloc(BITMAPINFOHEADER** dib, BVPIXELTYPE type, int width, int height, const RGBQUAD* palette,
                          int palette_count, DWORD flags);

// Frees an image of BvDibAlloc or of the PNG loader; null is allowed. No flag changes the outcome.
HRESULT WINAPI BvDibFree(BITMAPINFOHEADER* dib, LONG flags);

// Does nothing; a program names it to have the imaging library linked.
HRESULT WINAPI BvVideoDSP_ForceExternRef(void);

BV_END_DECLS
