// Calling libpng, which reports an error by a longjmp.
#pragma once

#include "wrapzo/result.h"

#include <csetjmp>
#include <png.h>

namespace wrapzo::imaging {

// Handlers that print nothing.
inline void on_png_error(png_structp png, png_const_charp)
{
    png_longjmp(png, 1);
}

inline void on_png_warning(png_structp, png_const_charp) {}

// The result of `work`, or E_FAIL when libpng gives up. Nothing with a destructor may live inside `work`.
template <typename Work>
HRESULT catch_png_errors(png_structp png, const Work& work)
{
    if (setjmp(png_jmpbuf(png)))
        return E_FAIL;
    return work();
}

} // namespace wrapzo::imaging
