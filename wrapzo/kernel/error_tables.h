// Which kernel string belongs to a result code or an error context.
#pragma once

#include "wrapzo/api.h"

namespace wrapzo {

// The string id of a code's built-in message; 0 when it has none.
UINT message_id(HRESULT code);

// The string id of a context's prefix; that of context 0 for an unknown one.
UINT context_id(UINT context);

} // namespace wrapzo
