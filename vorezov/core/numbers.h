// Reading, rounding and showing whole numbers.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace vorezov {

// The value of a decimal integer that fills `text`; nothing for any other text, or one too large for an int.
std::optional<int> to_number(std::string_view text);

// The quotient of two non-negative numbers, rounded to nearest with ties to even.
int rounded_quotient(int dividend, int divisor);

// `number` with a blank between groups of three digits.
std::string grouped_digits(std::size_t number);

} // namespace vorezov
