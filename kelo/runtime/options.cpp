#include "runtime/options.h"

#include "runtime/user.h"

namespace kelo {
namespace {

// True when the next word holds options. Steps over a "--", which ends them.
bool enter_word(OptionScan& scan, std::span<const std::string_view> argv)
{
    if (scan.optind >= argv.size() || argv[scan.optind].size() < 2 || !argv[scan.optind].starts_with('-'))
        return false;
    if (argv[scan.optind] == "--") {
        ++scan.optind;
        return false;
    }
    scan.letter = 1;
    return true;
}

} // namespace

int xgetopt(OptionScan& scan, std::span<const std::string_view> argv, std::string_view options)
{
    scan.optarg = {};
    if (scan.letter == 0 && !enter_word(scan, argv))
        return end_of_options;

    const std::string_view word = argv[scan.optind];
    const bool is_first = scan.letter == 1;
    const char letter = word[scan.letter++];
    const bool is_last = scan.letter == word.size();
    if (is_last) {
        ++scan.optind;
        scan.letter = 0;
    }

    const auto refuse = [&](const char* reason) {
        scan.error = formatted("%s: %s -- %c\n", argv.front(), reason, letter);
        if (scan.opterr)
            user_print(scan.error);
        return '?';
    };

    const std::size_t place = options.find(letter);
    if (letter == ':' || place == std::string_view::npos)
        return refuse("illegal option");
    if (!options.substr(place + 1).starts_with(':'))
        return letter;
    if (!is_first)
        return refuse("option must not be clustered");
    if (!is_last)
        return refuse("option must be followed by white space");
    if (scan.optind >= argv.size())
        return refuse("option requires an argument");
    scan.optarg = argv[scan.optind++];
    return letter;
}

} // namespace kelo
