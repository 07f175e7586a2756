// The pixel exchange: kernels that read one pixel type into working pixels, blend those, and write another type.
// Fill a record with BvXCHGGetFunctionPointers, point it at the rows, and call its kernels. They check nothing, and all
// their reductions truncate.
#pragma once

#include "wrapzo/pixels.h"

BV_BEGIN_DECLS

// Flags. A quality from 1 to 4 stands for the first two, three, four or five of the bits after it.
#define BV_XCHG_QUALITY 0x0000000Fu
#define BV_XCHG_CALLER 0x00000100u        // means nothing to the kernels
#define BV_XCHG_SECOND_BLENDS 0x00000080u // the 8-bit BV_BLEND_MIX rounds down
#define BV_XCHG_PRECISE 0x00000040u       // the 8-bit BV_BLEND_MIX uses all bits, not four
#define BV_XCHG_EXACT 0x00000020u         // bytes expand by 257, not 256, and reads interpolate
#define BV_XCHG_WIDE 0x00000010u          // 16-bit working pixels

// Blend modes. A is working pixel 0 and receives the result; B is working pixel 1.
enum {
    BV_BLEND_COPY,             // B
    BV_BLEND_ALPHA,            // from A towards B by B's alpha
    BV_BLEND_ALPHA_SCALED,     // A, dimmed by B's alpha
    BV_BLEND_MIX,              // from A towards B by the amount
    BV_BLEND_KEY,              // B, unless it has the key colour
    BV_BLEND_KEY_MIX,          // MIX, unless B has the key colour
    BV_BLEND_KEY_SHADOW,       // as KEY_MIX, and where B has the key colour its brightness shades A
    BV_BLEND_KEY_RELIGHT,      // unless B has the key colour: from B towards A scaled by the two brightnesses
    BV_BLEND_DIFFERENCE,       // the distance of A from B
    BV_BLEND_COPY_2,           // B
    BV_BLEND_COPY_3,           // B
    BV_BLEND_TINT,             // from B towards the key colour by the amount
    BV_BLEND_INVERT,           // from A towards the negative of B by the amount
    BV_BLEND_GREY,             // from A towards the grey of B by the amount
    BV_BLEND_REPLACE_BACKDROP, // B, which was laid over the key colour, laid over A instead
    BV_BLEND_KEY_DISTANCE,     // the distance of A from the key colour, as a grey
    BV_BLEND_NONE,             // A
    BV_BLEND_THRESHOLD,        // a ramp over A's grey that starts at the second amount and is the tolerance wide
    BV_BLEND_NONE_2,           // A
    BV_BLEND_ADD,              // A plus the amount of B, wrapping round
    BV_BLEND_MODES
};

// Both sets are filled in, since the pixel types decide which one is used. A pixel has the key colour when the
// distances of its three colours from it add up to no more than the tolerance.
typedef struct BVXCHGPARAMS {
    LONG nMode;
    BVDIBPIXEL key;
    LONG lTolerance;
    WORD wAmount, wAmount2; // of 65536
    BVRGBA key8;
    short nTolerance8;
    BYTE bAmount8, bAmount28; // of 256
} BVXCHGPARAMS;

// `wide` is in use when dwFlags has BV_XCHG_WIDE, which is forced unless both types are PALETTE8, RGB24, RGB32 or
// RGBA32.
typedef union BVWORKPIXEL {
    BVDIBPIXEL wide;
    BVRGBA direct;
} BVWORKPIXEL;

typedef struct BVXCHGFUNCS BVXCHGFUNCS;
typedef void(WINAPI* BVXCHGKERNEL)(BVXCHGFUNCS* record);
typedef void(WINAPI* BVXCHGKERNEL2)(BVXCHGFUNCS* record, const BVXCHGFUNCS* operands);

struct BVXCHGFUNCS {
    DWORD dwFlags;
    BVPIXELTYPE nSrcType, nDstType;

    // Without BV_XCHG_EXACT the three interpolating reads are pfnRead. With it they leave the position where it is,
    // and do not touch a neighbour whose fraction is 0.
    BVXCHGKERNEL pfnRead;         // into pixel 0, advancing
    BVXCHGKERNEL pfnWrite;        // from pixel 0, advancing
    BVXCHGKERNEL pfnReadBilinear; // at both fractions
    BVXCHGKERNEL pfnRead2x2;      // a square into pixels 0 to 3; RGB555 to RGB30 and RGBA_FLOAT move on by a line
    BVXCHGKERNEL pfnRead4;
    BVXCHGKERNEL pfnWrite4;
    BVXCHGKERNEL pfnReadVertical; // at the vertical fraction
    BVXCHGKERNEL pfnBlend;
    BVXCHGKERNEL2 pfnBlend4;     // with the four pixels and the parameters of `operands`
    BVXCHGKERNEL pfnKeyMask;     // KEY and KEY_MIX: whether pixel 1 lacks the key colour, as a mask in pixel 0
    BVXCHGKERNEL pfnKeyBilinear; // KEY and KEY_MIX: interpolates a square without smearing the key colour
    BVXCHGKERNEL pfnReadShrink;  // pfnReadBilinear, except that direct RGB24 averages the footprint

    BVWORKPIXEL pixels[4];
    const BYTE* pSrc;
    int nSrcBit; // counted from the most significant one
    BYTE* pDst;
    int nDstBit;
    DWORD dwCaller[4];
    LONG lLineOffset;            // bytes from a source pixel to the one a line further
    LONG lFractionX, lFractionY; // for the footprint: its position, counted from pSrc
    LONG lFootprintWidth, lFootprintHeight;
    DWORD dwFlagsByte; // bits 16 to 23 of the flags
    const RGBQUAD* pSrcPalette;
    DWORD dwUser;
    const BYTE* pInverseMap; // from BvDibCreateColorQuantizer, for writing palette types
    BVXCHGPARAMS params;
    const BYTE* pToneTable8; // optional; they map the results of KEY_DISTANCE and THRESHOLD
    const WORD* pToneTable16;
};

// Clears `record` and selects its kernels; the blend kernels only when `params` is given. E_INVALIDARG for an unknown
// type, E_NOTIMPL for an unknown mode.
HRESULT WINAPI BvXCHGGetFunctionPointers(BVPIXELTYPE dst_type, BVPIXELTYPE src_type, DWORD flags, BVXCHGFUNCS* record,
                                         const BVXCHGPARAMS* params);

BV_END_DECLS
