// Taking paths apart. Results point into the text given; only the backslash and the colon separate.
#pragma once

#include "kernel/portable/code_page.h"

namespace wrapzo {

// What follows the last separator.
const char* file_name_part(const CodePage& code_page, const char* path);

// The last "."; the terminator when there is none or a blank follows it.
const char* extension_part(const CodePage& code_page, const char* name);

// What follows the root and its backslash; `path` itself when it has no root.
const char* after_root(const CodePage& code_page, const char* path);

// What follows the next backslash, or null when there is none.
const char* after_backslash(const CodePage& code_page, const char* path);

// Whether the path's last character is a backslash, and not just its last byte.
bool ends_with_backslash(const CodePage& code_page, const char* path);

// Whether the path begins with two backslashes.
bool is_network_path(const char* path);

// The whole trailing components that `path` shares with `reference`, ignoring case.
const char* shared_tail(const CodePage& code_page, const char* reference, const char* path);

// What follows `prefix`, ignoring case, or null when the text does not begin with it.
const char* after_prefix(const CodePage& code_page, const char* text, const char* prefix);

// The rules of BvIsMatchWildCard.
bool matches_wildcard(const CodePage& code_page, const char* pattern, const char* name);

} // namespace wrapzo
