// What the kernel's own code needs beside the exported file functions.
#pragma once

#include "kernel/portable/text_sink.h"
#include "wrapzo/files.h"

namespace wrapzo {

using Path = FixedText<MAX_PATH>;

// The size of a buffer for BvGetByteSizeText and BvFormatDiskFreeSpace.
constexpr int size_text_chars = 64;

// Whether the path names an existing folder.
bool is_folder(const char* path);

// Appends a folder, and a backslash unless it ends with one.
TextSink& append_folder(TextSink& path, const char* folder);

} // namespace wrapzo
