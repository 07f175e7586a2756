// The kernel's cached facts about the machine.
#pragma once

namespace wrapzo {

// Has the colour depths read again after the display changed.
void forget_color_depths();

} // namespace wrapzo
