#include "sound/filterbank.h"

#include "sound/band_tables.h"
#include "sound/synthesis_window.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace vemsetup {
namespace {

using std::numbers::pi;

constexpr int long_block = 2 * lines_per_subband;
constexpr int short_block = long_block / short_windows;
constexpr double full_scale = 32767;

using Block = std::array<float, long_block>;

double sine_window(int size, int i)
{
    return std::sin(pi / size * (i + 0.5));
}

double long_window(BlockType type, int i)
{
    constexpr int flat = short_block / 2;
    if (type == BlockType::stop)
        i = long_block - 1 - i;
    if (type == BlockType::normal || i < lines_per_subband)
        return sine_window(long_block, i);
    const int tail = i - lines_per_subband;
    if (tail < flat)
        return 1;
    return tail < short_block ? sine_window(short_block, tail) : 0;
}

double imdct_term(int size, int line, int i)
{
    return std::cos(pi / (2 * size) * (2 * i + 1 + size / 2.0) * (2 * line + 1));
}

// What a line of value 1 adds to its subband's block. Transform, window and the overlap of three short blocks are all
// linear, so with these every block type is the same sum.
Block line_response(BlockType type, int line)
{
    Block block{};
    if (type != BlockType::short_blocks) {
        for (int i = 0; i < long_block; ++i)
            block[i] = static_cast<float>(long_window(type, i) * imdct_term(long_block, line, i));
        return block;
    }
    const int start = (line % short_windows + 1) * short_block / 2;
    for (int i = 0; i < short_block; ++i)
        block[start + i] =
            static_cast<float>(sine_window(short_block, i) * imdct_term(short_block, line / short_windows, i));
    return block;
}

struct Tables {
    std::array<std::array<Block, lines_per_subband>, 4> responses; // by block type and line
    std::array<float, alias_coefficients.size()> alias_cs;
    std::array<float, alias_coefficients.size()> alias_ca;
    std::array<float, subband_count> secants{}; // those of the cosine transform of size n begin at n / 2
    std::array<float, synthesis_window.size()> window;

    Tables()
    {
        for (int type = 0; type < std::ssize(responses); ++type) {
            for (int line = 0; line < lines_per_subband; ++line)
                responses[type][line] = line_response(static_cast<BlockType>(type), line);
        }
        for (std::size_t i = 0; i < alias_coefficients.size(); ++i) {
            const double norm = std::hypot(1.0, alias_coefficients[i]);
            alias_cs[i] = static_cast<float>(1 / norm);
            alias_ca[i] = static_cast<float>(alias_coefficients[i] / norm);
        }
        for (int size = 2; size <= subband_count; size *= 2) {
            for (int i = 0; i < size / 2; ++i)
                secants[size / 2 + i] = static_cast<float>(0.5 / std::cos(pi * (i + 0.5) / size));
        }
        for (std::size_t i = 0; i < window.size(); ++i)
            window[i] = static_cast<float>(synthesis_window[i] * full_scale / synthesis_window_unit);
    }
};

const Tables& tables()
{
    static const Tables all;
    return all;
}

// The bit stream has a short band window after window; the transform wants the three windows of each line together.
void interleave_short_windows(const Granule& granule, Spectrum& spectrum)
{
    const Spectrum sent = spectrum;
    for (const Band& band : bands_of(granule)) {
        if (band.window == Band::long_window)
            continue;
        const int first = band.start - band.window * band.width + band.window;
        for (int i = 0; i < band.width; ++i)
            spectrum[first + i * short_windows] = sent[band.start + i];
    }
}

void reduce_aliasing(Spectrum& spectrum, int subbands)
{
    const Tables& table = tables();
    for (int edge = lines_per_subband; edge < subbands * lines_per_subband; edge += lines_per_subband) {
        for (int i = 0; i < std::ssize(table.alias_cs); ++i) {
            const float below = spectrum[edge - 1 - i];
            const float above = spectrum[edge + i];
            spectrum[edge - 1 - i] = below * table.alias_cs[i] - above * table.alias_ca[i];
            spectrum[edge + i] = above * table.alias_cs[i] + below * table.alias_ca[i];
        }
    }
}

Block inverse_mdct(BlockType type, std::span<const float> lines)
{
    Block block{};
    if (std::ranges::all_of(lines, [](float line) { return line == 0; }))
        return block;
    const auto& responses = tables().responses[static_cast<int>(type)];
    for (int line = 0; line < lines_per_subband; ++line) {
        // Unrolled, the sums stay in registers.
#pragma GCC unroll 36
        for (int i = 0; i < long_block; ++i)
            block[i] += lines[line] * responses[line][i];
    }
    return block;
}

// The cosine transform of type II, by halving: sums give the even outputs and scaled differences the odd ones.
template <std::size_t Size>
[[gnu::always_inline]] inline std::array<float, Size> cosine_transform(const std::array<float, Size>& input,
                                                                       const Tables& table)
{
    if constexpr (Size == 1) {
        return input;
    } else {
        constexpr std::size_t half = Size / 2;
        std::array<float, half> sums;
        std::array<float, half> differences;
#pragma GCC unroll 16
        for (std::size_t i = 0; i < half; ++i) {
            sums[i] = input[i] + input[Size - 1 - i];
            differences[i] = (input[i] - input[Size - 1 - i]) * table.secants[half + i];
        }
        const auto even = cosine_transform(sums, table);
        const auto odd = cosine_transform(differences, table);
        std::array<float, Size> output;
#pragma GCC unroll 16
        for (std::size_t i = 0; i < half; ++i) {
            output[2 * i] = even[i];
            output[2 * i + 1] = i + 1 < half ? odd[i] + odd[i + 1] : odd[i];
        }
        return output;
    }
}

} // namespace

void prepare_filterbank_tables()
{
    tables();
}

void Filterbank::run(const Granule& granule, Spectrum& spectrum, Samples& samples)
{
    if (granule.block_type == BlockType::short_blocks) {
        interleave_short_windows(granule, spectrum);
        reduce_aliasing(spectrum, granule.mixed_block ? mixed_long_subbands : 0);
    } else {
        reduce_aliasing(spectrum, subband_count);
    }

    TimeSlots slots;
    transform(granule, spectrum, slots);
    auto next = samples.begin();
    for (const TimeSlot& slot : slots)
        next = std::ranges::copy(synthesise(slot), next).out;
}

void Filterbank::transform(const Granule& granule, const Spectrum& spectrum, TimeSlots& slots)
{
    for (int subband = 0; subband < subband_count; ++subband) {
        const bool stays_long = granule.mixed_block && subband < mixed_long_subbands;
        const Block block = inverse_mdct(stays_long ? BlockType::normal : granule.block_type,
                                         std::span(spectrum).subspan(subband * lines_per_subband, lines_per_subband));
        auto& overlap = overlap_[subband];
        for (int i = 0; i < lines_per_subband; ++i) {
            // Odd subbands are mirrored in frequency, which negating their odd samples undoes.
            const float sample = block[i] + overlap[i];
            slots[i][subband] = (subband & i & 1) != 0 ? -sample : sample;
            overlap[i] = block[lines_per_subband + i];
        }
    }
}

Filterbank::TimeSlot Filterbank::synthesise(const TimeSlot& subbands)
{
    constexpr int middle = subband_count / 2;
    const Tables& table = tables();

    // The 64 values that the standard gets by matrixing are these 32, mirrored and negated.
    const TimeSlot cosines = cosine_transform(subbands, table);
    newest_ = (newest_ + history_length - 1) % history_length;
    auto& [first, second] = history_[newest_];
    for (int i = 0; i < middle; ++i) {
        first[i] = cosines[middle + i];
        first[middle + i] = i == 0 ? 0 : -cosines[subband_count - i];
        second[i] = -cosines[middle - i];
        second[middle + i] = -cosines[i];
    }

    TimeSlot samples{};
    for (std::size_t age = 0; age < history_length; ++age) {
        const TimeSlot& past = history_[(newest_ + age) % history_length][age % 2];
#pragma GCC unroll 32
        for (std::size_t i = 0; i < subband_count; ++i)
            samples[i] += past[i] * table.window[age * subband_count + i];
    }
    return samples;
}

} // namespace vemsetup
