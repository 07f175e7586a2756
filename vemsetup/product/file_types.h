// The product's file types and shell verbs. They are written straight to HKEY_CLASSES_ROOT and are not logged.
#pragma once

namespace vemsetup {

// Takes over the product's own extensions from whoever has them, and adds its verbs to folders, WAV and MP3 files.
// False when one of its own types cannot be registered.
bool RegisterFileTypes();

} // namespace vemsetup
