// Resampling rows of four-channel pixels: four bytes each, or four floats when `pixel_bytes` is 16.
//
// An image is given as its top row, its size, the signed bytes from one row to the one below, and a rectangle (null:
// the whole image). The part of the source rectangle that lies in its image is stretched over the destination
// rectangle. `average` takes the mean of an area in each direction that shrinks. Pixels that the destination rectangle
// covers in part are mixed with what is there unless `hard_edges` is set. Nothing is drawn for a rectangle below one
// pixel, nor for positions of 131072 pixels or more; the result is S_OK all the same, unless memory runs out.
#pragma once

#include "wrapzo/pixels.h"

BV_BEGIN_DECLS

// Everything but the addresses and strides is in fixed point.
typedef struct BVSCALEPARAM {
    BYTE* pDst;
    LONG lDstStride;
    RECT rcDstClip; // the part of rcDst in its image
    RECT rcDst;
    const BYTE* pSrc;
    LONG lSrcStride;
    RECT rcSrcUsed;              // the part of rcSrcClip that lands in rcDstClip
    RECT rcSrcClip;              // the part of the source rectangle in its image
    LONG lEdgeStepX, lEdgeStepY; // between samples that run from one edge pixel to the other
    LONG lScaleX, lScaleY;       // the source size of one destination pixel
} BVSCALEPARAM;

// Works out the geometry for fixed-point rectangles. FALSE when there is nothing to draw.
BOOL WINAPI BvPrepareSubpixelParam(BVSCALEPARAM* param, void* dst, const SIZE* dst_size, int dst_stride,
                                   const RECT* dst_rect, const void* src, const SIZE* src_size, int src_stride,
                                   const RECT* src_rect);

// Rectangles in whole pixels. Bilinear samples from corner to corner, bicubic at the pixels' centres.
HRESULT WINAPI BvDibScale_Bilinear(void* dst, const SIZE* dst_size, int dst_stride, const RECT* dst_rect,
                                   const void* src, const SIZE* src_size, int src_stride, const RECT* src_rect,
                                   int pixel_bytes, BOOL average, BOOL hard_edges);
HRESULT WINAPI BvDibScale_BiCubic(void* dst, const SIZE* dst_size, int dst_stride, const RECT* dst_rect,
                                  const void* src, const SIZE* src_size, int src_stride, const RECT* src_rect,
                                  int pixel_bytes, BOOL average, BOOL hard_edges);

// Rectangles in fixed point.
HRESULT WINAPI BvDibScale_BilinearSubPixel(void* dst, const SIZE* dst_size, int dst_stride, const RECT* dst_rect,
                                           const void* src, const SIZE* src_size, int src_stride, const RECT* src_rect,
                                           int pixel_bytes, BOOL average, BOOL hard_edges);
HRESULT WINAPI BvDibScale_BiCubicSubPixel(void* dst, const SIZE* dst_size, int dst_stride, const RECT* dst_rect,
                                          const void* src, const SIZE* src_size, int src_stride, const RECT* src_rect,
                                          int pixel_bytes, BOOL average, BOOL hard_edges);

BV_END_DECLS
