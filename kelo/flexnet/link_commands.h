// The commands that show and change the FlexNet link table.
#pragma once

#include <string_view>

namespace kelo {

// `router flexnet` and `router local`.
void flexnet_cmd(std::string_view arguments);
void local_cmd(std::string_view arguments);

// The partners that the user may see; '+' adds a line of details to each.
void fl_linklist(std::string_view arguments);

// `locals`.
void fl_locallist(std::string_view arguments);

} // namespace kelo
