// Sends the operator's text files to the current user.
#pragma once

#include <string>
#include <string_view>

namespace kelo {

// Sends a file with its line feeds as CR, its backslash escapes and '%' macros expanded, and "%Fname%" replaced by
// that file. False when it cannot be opened.
bool txt_send(std::string_view path);

// Sends a file with its line feeds as CR and nothing else changed. False when it cannot be opened.
bool txt_send_plain(std::string_view path);

// "KELO/platform V1.39", the text of the macro "%v".
std::string node_version_line();

// Prints a prompt with its escapes and macros expanded.
void txt_send_prompt(std::string_view prompt);

} // namespace kelo
