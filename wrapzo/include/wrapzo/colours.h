// Colours that broadcast video can carry, and hue, saturation and lightness.
#pragma once

#include "wrapzo/pixels.h"

BV_BEGIN_DECLS

// Each from 0 to 1. The hue is a full turn: pure red comes out as 1, and goes in as 0 or 1.
typedef struct BVHSL {
    double hue, saturation, lightness, alpha;
} BVHSL;

// TRUE when the colour would overdrive a composite signal.
BOOL WINAPI HotCheckNTSCYIQ(const BVRGBAFLOAT* colour);
BOOL WINAPI HotCheckNTSCYUV(const BVRGBAFLOAT* colour);
BOOL WINAPI HotCheckPALYUV(const BVRGBAFLOAT* colour);

// The same, and such a colour is replaced by a paler one of the same brightness.
BOOL WINAPI HotCheckNTSCYIQReturn(BVRGBAFLOAT* colour);
BOOL WINAPI HotCheckNTSCYUVReturn(BVRGBAFLOAT* colour);
BOOL WINAPI HotCheckPALYUVReturn(BVRGBAFLOAT* colour);

void WINAPI BVRGBA_To_BVHSL(BVHSL* hsl, const BVRGBA* colour);
void WINAPI BVRGBAFLOAT_To_BVHSL(BVHSL* hsl, const BVRGBAFLOAT* colour);
void WINAPI BVDIBPIXEL_To_BVHSL(BVHSL* hsl, const BVDIBPIXEL* colour);

// For a hue that is a sixth of a turn or more outside its range, only the alpha is written.
void WINAPI BVHSL_To_BVRGBA(BVRGBA* colour, const BVHSL* hsl);
void WINAPI BVHSL_To_BVRGBAFLOAT(BVRGBAFLOAT* colour, const BVHSL* hsl);
void WINAPI BVHSL_To_BVDIBPIXEL(BVDIBPIXEL* colour, const BVHSL* hsl);

BV_END_DECLS
