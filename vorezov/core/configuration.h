// The text of Vorezov.ini: KEY=VALUE lines without sections.
#pragma once

#include "core/settings.h"

#include <string>
#include <string_view>

namespace vorezov {

// The defaults with each line of `text` applied in turn. Lines that make no sense change nothing, and a message whose
// file cannot be opened is left without one.
Settings parse_configuration(std::string_view text);

// The text from which parse_configuration gives `settings` back.
std::string format_configuration(const Settings& settings);

} // namespace vorezov
