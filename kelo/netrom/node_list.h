// The `nodes` command.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace kelo {

// A routing time as seconds and hundredths, six characters wide.
std::string nrtime_text(std::uint32_t time);

// `nodes <node> [+]` shows a node's routes, or every link's part in them, and sends it a record-route probe.
// `nodes [prefix] [*|+|/]` lists the good nodes, or all of them with their qualities, with their times or as HTML.
// `nodes < <neighbour>` lists the nodes behind a neighbour.
void cmd_nodes(std::string_view arguments);

} // namespace kelo
