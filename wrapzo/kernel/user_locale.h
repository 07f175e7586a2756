// The user's locale, as the formatter and the parsers want it.
#pragma once

#include "kernel/portable/text_environment.h"
#include "wrapzo/language.h"

namespace wrapzo {

// The record behind BvLang_GetInternationals.
const BVINTERNATIONALS& internationals();

Separators user_separators();
TextEnvironment user_environment();

} // namespace wrapzo
