// Looks for a station along the paths of search.inf.
#pragma once

#include <string_view>

namespace kelo {

// `find <call>`: starts a search in the background, whose answer comes to the user as a notice.
void cmd_find(std::string_view arguments);

} // namespace kelo
