#include "command/substitution.h"

#include "runtime/text.h"
#include "runtime/user.h"

namespace kelo {
namespace {

constexpr size_t max_script_arguments = 9;

bool plain_to_shell(char c)
{
    return is_letter(c) || is_digit(c) || std::string_view("-_./:,+@").find(c) != std::string_view::npos;
}

// Backslashes rather than quotation marks, because they hold even where the script has put the word inside its own.
std::string shell_quoted(std::string_view words)
{
    std::string quoted;
    for (const char c : blanknorm(words)) {
        if (c != ' ' && !plain_to_shell(c))
            quoted += '\\';
        quoted += c;
    }
    return quoted;
}

std::string_view script_argument(std::string_view arguments, size_t index)
{
    const std::vector<std::string_view> words = argwords(arguments, max_script_arguments);
    return index < words.size() ? words[index] : std::string_view();
}

std::optional<std::string> callsign(const User* user, bool with_ssid)
{
    if (!user)
        return "";
    if (!has_plain_call(*user))
        return std::nullopt;
    return with_ssid ? formatted("%a", user->call) : user->calltext;
}

// What '$' and `key` stand for.
std::optional<std::string> value_of(char key, const Substitutions& values)
{
    if (key == 'C' || key == 'c')
        return callsign(values.user, key == 'c');
    if (key == '!')
        return formatted("%p", values.process);
    if (key != '@' && (key < '1' || key > '9'))
        return std::string(1, key);
    const std::string_view words = key == '@' ? values.arguments : script_argument(values.arguments, key - '1');
    return values.quote_for_shell ? shell_quoted(words) : std::string(words);
}

} // namespace

std::optional<std::string> substitute(std::string_view text, const Substitutions& values)
{
    std::string result;
    for (size_t at = 0; at < text.size(); ++at) {
        if (text[at] != '$') {
            result += text[at];
        } else if (++at < text.size()) {
            const std::optional<std::string> value = value_of(text[at], values);
            if (!value)
                return std::nullopt;
            result += *value;
        }
        if (result.size() > max_script_line)
            return std::nullopt;
    }
    return result;
}

} // namespace kelo
