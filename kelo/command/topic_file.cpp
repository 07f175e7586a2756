#include "command/topic_file.h"

#include "runtime/file_search.h"
#include "runtime/format.h"
#include "runtime/path.h"
#include "runtime/text.h"

namespace kelo {
namespace {

std::optional<std::string> first_file(std::string_view pattern)
{
    for (const find_result& match : findall(pattern))
        if (!match.directory)
            return match.path;
    return std::nullopt;
}

} // namespace

std::optional<std::string> find_topic_file(std::string_view word, std::string_view extension)
{
    if (!is_file_name_word(word))
        return std::nullopt;
    const std::string name = strrepl(strrepl(word, '?', 'h'), '*', 'a');
    if (auto exact = first_file(formatted("%-1.8s.%-1.3s", name, extension)))
        return exact;
    return first_file(formatted("%-1.8s*.%-1.3s", name, extension));
}

} // namespace kelo
