// The option parser of the node's command line and of its daemons.
#pragma once

#include <cstddef>
#include <span>
#include <string>
#include <string_view>

namespace kelo {

// Where one program is in its arguments. Each run has its own, since programs run side by side.
struct OptionScan {
    std::size_t optind = 1;  // the next word; after the last option, the first operand
    std::string_view optarg; // the argument of the last option
    bool opterr = true;      // whether errors are printed to the current user
    std::string error;       // the last error's line
    std::size_t letter = 0;  // the position inside a cluster such as "-abc"
};

constexpr int end_of_options = -1;

// The next option letter, '?' for an error, or `end_of_options`. `argv[0]` is the program's name. In `options` a ':'
// follows each letter that takes an argument; such a letter stands alone, with the argument in the next word.
int xgetopt(OptionScan& scan, std::span<const std::string_view> argv, std::string_view options);

} // namespace kelo
