#include "terminal/tnc_request.h"

#include "runtime/format.h"
#include "runtime/text.h"
#include "session/outgoing.h"
#include "terminal/answers.h"

namespace kelo {

std::optional<int32_t> tnc_leading_number(std::string_view word)
{
    const size_t first_digit = is_plusminus(word) ? 1 : 0;
    if (first_digit >= word.size() || !is_digit(word[first_digit]))
        return std::nullopt;
    return leading_number(word);
}

std::optional<int32_t> tnc_num(int32_t current, int32_t minimum, int32_t maximum, std::string_view word)
{
    const std::optional<int32_t> value = tnc_leading_number(word);
    if (!value || *value < minimum || *value > maximum) {
        tnc_show(current, word);
        return std::nullopt;
    }
    tnc_ok();
    return value;
}

void tnc_show(int32_t value, std::string_view word)
{
    if (word.empty())
        tnc_reply(formatted("%ld", value));
    else
        tnc_error(TncError::invalid_value, word);
}

int tnc_portarg(term_channel& channel, std::string_view& word)
{
    return take_port_prefix(word).value_or(l7_port(channel.handle));
}

void tnc_callist(calllist& list, std::span<const std::string_view> words, std::string_view file)
{
    if (words.empty() || !is_plusminus(words.front()))
        return;
    list = calllist_make(words);
    if (!calllist_save(list, file))
        tnc_unsaved(file);
}

} // namespace kelo
