// Where a layer needs one above it, it calls through a record of hooks. This is the one place that fills them.
#pragma once

namespace kelo {

// Call it before any layer starts.
void wire_layers();

// Gives every record of hooks its harmless defaults again.
void unwire_layers();

} // namespace kelo
