// The `links` command.
#pragma once

#include <string_view>

namespace kelo {

// `links [+]`: the NetROM neighbours and then the FlexNet partners; '+' adds a line of details to each.
void cmd_links(std::string_view arguments);

} // namespace kelo
