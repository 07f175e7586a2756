// The two kinds of pixel that the scalers work on.
//
// Both are filtered as four floats at once. For bytes that is still integer arithmetic: a byte times a 14-bit weight,
// and a sum of four such, fits the 24 bits that a float holds exactly.
#pragma once

#include "imaging/channels.h"
#include "imaging/scale_axis.h"

#include <cmath>
#include <emmintrin.h>

namespace wrapzo::imaging {

using Lanes [[gnu::vector_size(16)]] = float;

struct ByteSamples {
    static constexpr int bytes = 4;
    static constexpr Weights cubic_weights = Weights::fixed_point;

    static Lanes read(const BYTE* pixel)
    {
        const __m128i zero = _mm_setzero_si128();
        return _mm_cvtepi32_ps(_mm_unpacklo_epi16(_mm_unpacklo_epi8(_mm_cvtsi32_si128(load<int>(pixel)), zero), zero));
    }

    // Truncates, and limits to the range of a byte.
    static void write(BYTE* pixel, Lanes value)
    {
        const __m128i words = _mm_packs_epi32(_mm_cvttps_epi32(value), _mm_setzero_si128());
        store(pixel, _mm_cvtsi128_si32(_mm_packus_epi16(words, words)));
    }

    static void write_part(BYTE* pixel, Lanes value, int covered)
    {
        Narrow fresh;
        write(fresh.data(), value);
        for (std::size_t c = 0; c < channel_count; ++c)
            pixel[c] = move_towards(pixel[c], fresh[c], byte_weight(covered));
    }

    static Lanes square_weights(int right, int down)
    {
        return _mm_cvtepi32_ps(load<__m128i>(bilinear_weights(right, down).data())) / float{fixed_one};
    }

    static Lanes after_linear_pass(Lanes value) { return _mm_cvtepi32_ps(_mm_cvttps_epi32(value)); }
    static Lanes after_cubic_pass(Lanes value) { return after_linear_pass(value + 0.5F); }
    static Lanes without_overshoot(Lanes value) { return value; }

    static float mean(double sum, double area) { return static_cast<float>(std::trunc(sum / area)); }

    // The mean of a footprint that is whole in both directions.
    static float block_mean(double sum, double area)
    {
        return static_cast<float>(std::nearbyint(sum * (1 / std::trunc(area)) - 0.5));
    }
};

struct FloatSamples {
    static constexpr int bytes = sizeof(Lanes);
    static constexpr Weights cubic_weights = Weights::floating_point;

    static Lanes read(const BYTE* pixel) { return load<Lanes>(pixel); }
    static void write(BYTE* pixel, Lanes value) { store(pixel, value); }

    static void write_part(BYTE* pixel, Lanes value, int covered)
    {
        write(pixel, read(pixel) + static_cast<float>(covered) / fixed_one * (value - read(pixel)));
    }

    static Lanes square_weights(int right, int down)
    {
        const float x = static_cast<float>(right) / fixed_one, y = static_cast<float>(down) / fixed_one;
        return Lanes{(1 - x) * (1 - y), x * (1 - y), (1 - x) * y, x * y};
    }

    static Lanes after_linear_pass(Lanes value) { return value; }
    static Lanes after_cubic_pass(Lanes value) { return value; }

    // The maximum gives its second operand, 0, for what is not a number.
    static Lanes without_overshoot(Lanes value)
    {
        return _mm_min_ps(_mm_max_ps(value, _mm_setzero_ps()), _mm_set1_ps(1));
    }

    static float mean(double sum, double area) { return static_cast<float>(sum / area); }
    static float block_mean(double sum, double area) { return mean(sum, area); }
};

} // namespace wrapzo::imaging
