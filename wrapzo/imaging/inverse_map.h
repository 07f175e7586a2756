// The table that gives a near palette entry for every colour.
#pragma once

#include "imaging/global_block.h"
#include "imaging/surface.h"

namespace wrapzo::imaging {

// What writing to a surface needs: its table if it has a palette, and otherwise none.
struct InverseMap {
    explicit InverseMap(const Surface& surface);

    Block<BYTE> table;
    HRESULT result = S_OK;
};

} // namespace wrapzo::imaging
