// The values of the formatter's $(Name) tokens.
#pragma once

#include "kernel/portable/text_sink.h"

namespace wrapzo {

// False when memory ran out.
bool create_token_list();
void destroy_token_list();

// Appends a token's value. False when there is no such token.
bool append_token(TextSink& out, const char* name);

} // namespace wrapzo
