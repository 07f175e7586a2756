// The font cache.
#pragma once

#include "wrapzo/api.h"

namespace wrapzo {

// The icon-title font at no more than 10 points, which is how dialogs look on double-byte systems.
HFONT double_byte_dialog_font();

void delete_fonts();

} // namespace wrapzo
