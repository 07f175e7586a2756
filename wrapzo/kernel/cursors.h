// The cursor cache.
#pragma once

namespace wrapzo {

// Destroys the cached cursors, after making sure that none of them is shown.
void destroy_cursors();

} // namespace wrapzo
