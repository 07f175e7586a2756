// Arithmetic that has a result for every input: rates and typed numbers can be anything.
#pragma once

#include <cmath>
#include <cstdint>
#include <limits>

namespace wrapzo {

// The quotient, or 0 for a divisor of 0.
template <typename Number>
constexpr Number divide_or_zero(Number dividend, Number divisor)
{
    return divisor == 0 ? 0 : dividend / divisor;
}

// The whole part, or the nearest value that the type can hold; 0 for "not a number".
template <typename Integer = std::int64_t>
Integer truncated(double value)
{
    using Limits = std::numeric_limits<Integer>;
    if (std::isnan(value))
        return 0;
    if (value >= static_cast<double>(Limits::max()))
        return Limits::max();
    return value <= static_cast<double>(Limits::min()) ? Limits::min() : static_cast<Integer>(value);
}

// The 64-bit value that is furthest from 0 on the given side.
constexpr std::int64_t extreme(bool negative)
{
    return negative ? INT64_MIN : INT64_MAX;
}

constexpr std::int64_t saturated_sum(std::int64_t a, std::int64_t b)
{
    std::int64_t sum = 0;
    return __builtin_add_overflow(a, b, &sum) ? extreme(a < 0) : sum;
}

constexpr std::int64_t saturated_product(std::int64_t a, std::int64_t b)
{
    std::int64_t product = 0;
    return __builtin_mul_overflow(a, b, &product) ? extreme((a < 0) != (b < 0)) : product;
}

constexpr std::int64_t negated(std::int64_t value)
{
    return saturated_product(value, -1);
}

// Like std::clamp, but callers may pass their limits in the wrong order: the minimum then wins.
template <typename Number>
constexpr Number limited(Number value, Number minimum, Number maximum)
{
    if (value > maximum)
        value = maximum;
    return value < minimum ? minimum : value;
}

} // namespace wrapzo
