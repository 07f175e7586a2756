// Where a layer needs one above it, it calls through a record of hooks. This is the one place that fills them.
#pragma once

namespace kelo {

// Call it before any layer starts.
void wire_layers();

} // namespace kelo
