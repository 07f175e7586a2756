#include "core/numbers.h"

#include <charconv>

namespace vorezov {

std::optional<int> to_number(std::string_view text)
{
    if (text.starts_with('+') && !text.starts_with("+-"))
        text.remove_prefix(1);
    int value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size())
        return std::nullopt;
    return value;
}

int rounded_quotient(int dividend, int divisor)
{
    const int quotient = dividend / divisor;
    const int twice_rest = 2 * (dividend % divisor);
    return quotient + (twice_rest > divisor || (twice_rest == divisor && quotient % 2 != 0));
}

std::string grouped_digits(std::size_t number)
{
    constexpr std::size_t group = 3;
    std::string text = std::to_string(number);
    for (std::size_t end = text.size(); end > group; end -= group)
        text.insert(end - group, 1, ' ');
    return text;
}

} // namespace vorezov
