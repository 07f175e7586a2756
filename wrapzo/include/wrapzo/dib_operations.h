// Copying, converting, filling and mirroring regions of packed bitmaps.
//
// An image is given as its header, its pixels (null: those in the header's block) and the bytes of a row (0: the
// header's own). Rectangles count y from the top, are clipped to the image, and stand for the whole image when null.
// Nothing to do is S_OK; a pixel type that a function does not handle is E_NOTIMPL.
#pragma once

#include "wrapzo/pixels.h"

BV_BEGIN_DECLS

// Flags of the copy, fill and fade functions. They also go to BvXCHGGetFunctionPointers, so the low four bits are the
// quality: up to 2 picks pixels, and 3 or more interpolates.
#define BV_DIB_SOFT_TOP 0x00001000u // the copy fades into the destination towards this edge
#define BV_DIB_SOFT_BOTTOM 0x00002000u
#define BV_DIB_SOFT_LEFT 0x00004000u
#define BV_DIB_SOFT_RIGHT 0x00008000u
#define BV_DIB_SOFT_WIDTH(pixels) ((DWORD)(pixels) << 16) // 0 to 255
#define BV_DIB_SUBPIXEL 0x01000000u                       // the rectangles are in fixed point
#define BV_DIB_AVERAGE 0x02000000u                        // these three are for the scalers
#define BV_DIB_BICUBIC 0x04000000u
#define BV_DIB_HARD_EDGES 0x08000000u

// Makes the 32768-byte table that maps (red >> 3) << 10 | (green >> 3) << 5 | blue >> 3 to a near entry of the image's
// palette. The caller frees it with GlobalUnlock and GlobalFree. E_INVALIDARG when biClrUsed is 0.
HRESULT WINAPI BvDibCreateColorQuantizer(BYTE** table, const BITMAPINFOHEADER* palette_dib);

// Chooses colours for a region of `src` and writes them over the first entries of a 4- or 8-bit image's palette.
HRESULT WINAPI BvDibQuantizePalette(BITMAPINFOHEADER* palette_dib, const BITMAPINFOHEADER* src, const void* src_bits,
                                    const RECT* src_rect, int src_stride, DWORD flags);

// Clips two rectangles to their images, cutting the same proportion from the other one; both come back empty when
// nothing is left. `trim`, which may be null, receives how far each edge of the source rectangle has moved.
void WINAPI BvDibPrepareRects(const BITMAPINFOHEADER* dst, RECT* dst_out, const RECT* dst_in,
                              const BITMAPINFOHEADER* src, RECT* src_out, const RECT* src_in, RECT* trim);

// Copies a region, converting and scaling it. From quality 3 on, two 32-bit or two float images go through the scalers,
// which have no soft edges. E_INVALIDARG when a fixed-point position would be needed for 131072 pixels or more.
HRESULT WINAPI BvDibCopy(BITMAPINFOHEADER* dst, void* dst_bits, const RECT* dst_rect, int dst_stride,
                         const BITMAPINFOHEADER* src, const void* src_bits, const RECT* src_rect, int src_stride,
                         DWORD flags);

// The geometry of a copy between fixed-point rectangles.
typedef struct BVSUBPIXELPARAM {
    RECT rcDst, rcSrc;     // clipped as a pair
    LONG lScaleX, lScaleY; // the distance in the source between two destination pixels
    DWORD dwFlags;
    BYTE* pInverseMap; // of a destination with a palette
} BVSUBPIXELPARAM;

// FALSE when less than a pixel is left to copy, or the images cannot be copied. Clean up after TRUE.
BOOL WINAPI DibPrepareSubpixelParam(BVSUBPIXELPARAM* param, BITMAPINFOHEADER* dst, void* dst_bits, const RECT* dst_rect,
                                    int dst_stride, const BITMAPINFOHEADER* src, const void* src_bits,
                                    const RECT* src_rect, int src_stride, DWORD flags);
void WINAPI DibCleanupSubpixelParam(BVSUBPIXELPARAM* param);

// Fill a region with a colour whose channels run from 0 to 1.
HRESULT WINAPI BvDibSet(BITMAPINFOHEADER* dib, void* bits, const RECT* rect, int stride, float red, float green,
                        float blue, float alpha, DWORD flags);
HRESULT WINAPI BvDibFillRect(BITMAPINFOHEADER* dib, void* bits, const RECT* rect, int stride, const BVRGBAFLOAT* colour,
                             DWORD flags);

// Always E_NOTIMPL.
HRESULT WINAPI BvDibFillRectChannel(BITMAPINFOHEADER* dib, void* bits, const RECT* rect, int stride,
                                    const BVRGBAFLOAT* colour, DWORD channel, DWORD flags);

// Turns a region upside down unless `mirror_rows` is 0. For the types from PALETTE4 to RGBA32, and RGBA64.
HRESULT WINAPI BvDibFlip(BITMAPINFOHEADER* dib, void* bits, const RECT* rect, int stride, DWORD ignored,
                         DWORD mirror_rows);

// Exchanges red and blue. For RGB24, RGB32 and RGBA32.
HRESULT WINAPI BvDibSwapRB(BITMAPINFOHEADER* dib, void* bits, const RECT* rect, int stride);

// A position outside the image is E_NOTIMPL for the first and E_INVALIDARG for the second.
HRESULT WINAPI BvDibGetPixel(const BITMAPINFOHEADER* dib, const void* bits, int stride, int x, int y,
                             BVDIBPIXEL* pixel);
HRESULT WINAPI BvDibSetPixel(BITMAPINFOHEADER* dib, void* bits, int stride, int x, int y, const BVDIBPIXEL* pixel);

// Moves a region towards a colour by `amount`, from 0 to 1. For RGB32, RGBA32 and RGBA_FLOAT.
HRESULT WINAPI BvDibFadeToColor(BITMAPINFOHEADER* dib, void* bits, const RECT* rect, int stride,
                                const BVRGBAFLOAT* colour, float amount, DWORD ignored, DWORD flags);

// Copies one video field of a region and rebuilds the other from it. Field 1 is the source's even rows, counted from
// the top, and field 0 its odd ones. E_NOTIMPL unless the rectangles have the same size.
HRESULT WINAPI BvDibCopyInterlace(BITMAPINFOHEADER* dst, void* dst_bits, const RECT* dst_rect, int dst_stride,
                                  const BITMAPINFOHEADER* src, const void* src_bits, const RECT* src_rect,
                                  int src_stride, int field, DWORD flags);

// Copies the rows of one field byte for byte. E_NOTIMPL unless the images agree in size and bit count.
HRESULT WINAPI BvDibMergeFields(BITMAPINFOHEADER* dst, void* dst_bits, int dst_stride, const BITMAPINFOHEADER* src,
                                const void* src_bits, int src_stride, int field, DWORD reserved);

BV_END_DECLS
