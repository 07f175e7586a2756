// Loading and saving PNG pictures. A loaded image is freed with BvDibFree.
#pragma once

#include "wrapzo/pixels.h"

BV_BEGIN_DECLS

// A flag of BvLoadPngDib: the name is the path of a file.
#define BV_PNG_FROM_DISK 0x00000001u

typedef struct BVPNGFILEOPTIONS {
    BVPIXELTYPE nPixelType; // BV_PIXEL_RGB32 or BV_PIXEL_RGBA32
    BOOL bInterlace;
} BVPNGFILEOPTIONS;

// Loads a file, or a resource of type 32 or "BINARY" from the language's modules, into the pixel type nearest to its
// own, corrected for a display gamma of 2.2. On failure *dib is null and the result is BV_E_FILE_OPEN,
// BV_E_RESOURCE_MISSING, BV_E_FILE_CORRUPT (not a PNG file), E_FAIL (a damaged one) or an error of BvDibAlloc.
HRESULT WINAPI BvLoadPngDib(HBVLANG language, const char* name, DWORD flags, BITMAPINFOHEADER** dib);
HRESULT WINAPI BvLoadResourcePngDibEx(HBVLANG language, const char* name, BITMAPINFOHEADER** dib);
HRESULT WINAPI BvLoadDiskPngDibEx(const char* path, BITMAPINFOHEADER** dib);

// The same, returning the image or null.
BITMAPINFOHEADER* WINAPI BvLoadResourcePngDib(HBVLANG language, const char* name);
BITMAPINFOHEADER* WINAPI BvLoadDiskPngDib(const char* path);

// Saves an image of any type as 8-bit RGBA. BV_E_FILE_CREATE when the file cannot be made, E_FAIL when writing fails.
HRESULT WINAPI BvSaveDiskPngDib(const char* path, const BITMAPINFOHEADER* dib, const void* bits,
                                const BVPNGFILEOPTIONS* options);

BV_END_DECLS
