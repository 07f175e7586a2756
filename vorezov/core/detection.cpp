#include "core/detection.h"

#include "core/numbers.h"

#include <cmath>
#include <numeric>

namespace vorezov {
namespace {

// A higher threshold switches the channel off.
constexpr int highest_squelch = 126;

// The frequencies whose mean magnitude counts as the noise.
struct Band {
    int low_hz;
    int high_hz;
};

constexpr Band ctcss_band{35, 345};
constexpr Band audible_band{245, 2695};
constexpr Band dtmf_band{595, 1745};

using DtmfGroup = std::array<int, 4>;
constexpr DtmfGroup dtmf_rows{697, 770, 852, 941};
constexpr DtmfGroup dtmf_columns{1209, 1336, 1477, 1633};
constexpr std::array dtmf_keys{"123A", "456B", "789C", "*0#D"};

// Finds lines that stand out of the noise of a band.
class LineFinder {
public:
    LineFinder(const Spectrum& spectrum, Band band, int filter_hz, int calibration, int ratio_db)
        : spectrum_(spectrum), half_width_(filter_hz / (2 * hertz_per_bin)), calibration_(calibration)
    {
        const int first = band.low_hz / hertz_per_bin;
        const int last = band.high_hz / hertz_per_bin;
        band_sum_ = std::accumulate(&spectrum[first], &spectrum[last + 1], 0.0L);
        factor_ = std::pow(10.0L, ratio_db / 20.0L) / (last - first);
    }

    // The magnitude of the strongest bin near `hertz`; 0 unless it exceeds the mean of the band's other bins enough.
    long double strength(int hertz) const
    {
        constexpr int per_mille = 1000;
        const int centre = rounded_quotient(hertz * (per_mille + calibration_), per_mille * hertz_per_bin);
        const auto first = spectrum_.begin() + std::max(centre - half_width_, 0);
        const auto last = spectrum_.begin() + std::min(centre + half_width_, spectrum_bins - 1);
        const long double peak = *std::max_element(first, last + 1);
        return peak > (band_sum_ - peak) * factor_ ? peak : 0;
    }

    // The index of the strongest of `group`, if any stands out.
    std::optional<std::size_t> strongest(const DtmfGroup& group) const
    {
        std::optional<std::size_t> found;
        long double best = 0;
        for (std::size_t i = 0; i < group.size(); ++i) {
            if (const long double magnitude = strength(group[i]); magnitude > best) {
                best = magnitude;
                found = i;
            }
        }
        return found;
    }

private:
    const Spectrum& spectrum_;
    int half_width_;
    int calibration_;
    long double band_sum_;
    long double factor_;
};

bool find_tone(const Spectrum& spectrum, const Settings& settings)
{
    const Band band = settings.tone_frequency < ctcss_limit_hz ? ctcss_band : audible_band;
    const LineFinder finder(spectrum, band, settings.tone_filter, settings.tone_calibration, settings.tone_ratio);
    return finder.strength(settings.tone_frequency) > 0;
}

std::optional<char> find_digit(const Spectrum& spectrum, const Settings& settings)
{
    const LineFinder finder(spectrum, dtmf_band, settings.dtmf_filter, settings.dtmf_calibration, settings.dtmf_ratio);
    const auto row = finder.strongest(dtmf_rows);
    const auto column = finder.strongest(dtmf_columns);
    if (!row || !column)
        return std::nullopt;
    return dtmf_keys[*row][*column];
}

// Takes the sample of every odd frame of one channel, and returns the peak of all its frames.
int extract(ByteView block, ChannelMask channel, Samples& samples)
{
    const std::size_t offset = channel == left_channel ? 0 : 1;
    int peak = 0;
    for (std::size_t frame = 0; frame < 2 * samples.size(); ++frame) {
        const int sample = block[frame * radio_format.block_align + offset] - sample_midpoint;
        peak = std::max(peak, std::abs(sample));
        samples[frame / 2] = static_cast<std::int8_t>(sample);
    }
    return peak;
}

} // namespace

Analysis AnalyseSpectrum(const Samples& samples, const Settings& settings)
{
    const Spectrum spectrum = spectrum_of(samples);
    return {find_tone(spectrum, settings), settings.dtmf ? find_digit(spectrum, settings) : std::nullopt};
}

Hearing hear(ByteView block, const Settings& settings, bool tone_wanted)
{
    Hearing hearing;
    const auto examine = [&](ChannelMask channel, int threshold, int& peak) -> std::optional<char> {
        Samples samples;
        peak = extract(block, channel, samples);
        if (peak < threshold || threshold > highest_squelch)
            return std::nullopt;
        hearing.active |= channel;
        if (!tone_wanted && !settings.dtmf)
            return std::nullopt;
        const Analysis analysis = AnalyseSpectrum(samples, settings);
        if (analysis.toneDetected)
            hearing.with_tone |= channel;
        return analysis.digit;
    };
    const auto left = examine(left_channel, settings.left_squelch, hearing.peakLeft);
    const auto right = examine(right_channel, settings.right_squelch, hearing.peakRight);
    if (!left || !right || left == right)
        hearing.digit = left ? left : right;
    return hearing;
}

} // namespace vorezov
