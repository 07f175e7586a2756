// What the node says about itself: platform, build and versions.
#pragma once

#include <string_view>

namespace kelo {

// A version is kept as a hundred times its number and printed with "%d.%02d".
struct Version {
    int hundredths;

    constexpr int whole() const { return hundredths / 100; }
    constexpr int fraction() const { return hundredths % 100; }
};

struct sysinfo_rec {
    std::string_view platform;
    std::string_view build_date; // "Apr 11 2007"
    std::string_view build_time; // "hh:mm:ss"
    std::string_view processor;
    std::string_view console;
    Version node;
    Version firmware;
    Version mailbox;
};

const sysinfo_rec& sysinfo();

// A hundred times the node's version.
int node_version();

// The page of the `version` command, for a node with `ports` logical ports.
void print_version_page(int ports);

} // namespace kelo
