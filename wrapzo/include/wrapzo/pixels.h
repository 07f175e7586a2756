// The records that the imaging library works on. Channels always lie in the order blue, green, red, alpha.
// The imaging headers also stand alone on systems without <windows.h>.
#pragma once

#include "wrapzo/api.h"

#ifndef _WIN32
#define WINAPI
typedef uint8_t BYTE;
typedef uint16_t WORD;
typedef uint32_t DWORD;
typedef int32_t LONG;
typedef int BOOL;

typedef struct {
    LONG left, top, right, bottom;
} RECT;

typedef struct {
    LONG cx, cy;
} SIZE;

typedef struct {
    BYTE rgbBlue, rgbGreen, rgbRed, rgbReserved;
} RGBQUAD;

typedef struct {
    DWORD biSize;
    LONG biWidth, biHeight;
    WORD biPlanes, biBitCount;
    DWORD biCompression, biSizeImage;
    LONG biXPelsPerMeter, biYPelsPerMeter;
    DWORD biClrUsed, biClrImportant;
} BITMAPINFOHEADER;

enum { BI_RGB = 0, BI_BITFIELDS = 3 };
#endif

// The library's own values of biCompression.
#define BV_BI_GREY 0x53475642u // "BVGS": one grey value a pixel
#define BV_BI_BGRA 0x42445642u // "BVDB": four channels of 8, 16 or 32 bits

// One pixel in the fixed point of positions, sizes and fractions.
#define BV_FIXED_ONE 16384

// The layout of a bitmap's pixels: one of the values below.
typedef int BVPIXELTYPE;

enum {
    BV_PIXEL_NONE = 0, // compressed or unknown
    BV_PIXEL_PALETTE1 = 16,
    BV_PIXEL_GREY1,
    BV_PIXEL_GREY2,
    BV_PIXEL_GREY4,
    BV_PIXEL_GREY8,
    BV_PIXEL_GREY16,
    BV_PIXEL_GREY_FLOAT,
    BV_PIXEL_PALETTE4,
    BV_PIXEL_PALETTE8,
    BV_PIXEL_RGB555,
    BV_PIXEL_RGB565,
    BV_PIXEL_RGB24,
    BV_PIXEL_RGB32,
    BV_PIXEL_RGBA32,
    BV_PIXEL_RGB30,
    BV_PIXEL_RGBA64,
    BV_PIXEL_RGBA_FLOAT
};

typedef struct BVRGBA {
    BYTE blue, green, red, alpha;
} BVRGBA;

// The working pixel that every type converts to and from. 65535 is full and opaque.
typedef struct BVDIBPIXEL {
    WORD blue, green, red, alpha;
} BVDIBPIXEL;

// Each channel from 0 to 1.
typedef struct BVRGBAFLOAT {
    float blue, green, red, alpha;
} BVRGBAFLOAT;
