// The colour table, and the brushes and pens made from it.
#pragma once

#include "wrapzo/api.h"

namespace wrapzo {

// Fills the table from its defaults.
void reset_colors();

void delete_brushes_and_pens();

// The colour with `change` applied to each of its channels.
template <typename Change>
COLORREF map_channels(COLORREF color, Change change)
{
    return RGB(change(GetRValue(color)), change(GetGValue(color)), change(GetBValue(color)));
}

} // namespace wrapzo
