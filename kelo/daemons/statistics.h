// The node's figures, sampled once a minute by the process SyStat, with their lowest and highest values.
#pragma once

#include <cstdint>
#include <string_view>

namespace kelo {

// The figures that the routers keep.
struct RouterFigures {
    std::uint32_t (*nodes)() = [] { return 0U; };
    std::uint32_t (*destinations)() = [] { return 0U; };
    std::uint32_t (*circuits_used)() = [] { return 0U; };
    std::uint32_t (*circuits_free)() = [] { return 0U; };
};

inline RouterFigures router_figures;

// Restores the ports' names and counters and starts the figures again.
void stat_restore();

// Starts SyStat, once after each restore.
void stat_start();

// `stati` shows the figures; `stati c` clears them, `b` lists the buffers in use, `p` the ports' counters and `s` the
// program's resources.
void cmd_stati(std::string_view arguments);

} // namespace kelo
