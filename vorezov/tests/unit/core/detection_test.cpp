#include "tests/support/site.h"

#include <complex>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <numbers>
#include <random>

#include <gtest/gtest.h>

namespace vorezov::test {
namespace {

TEST(Spectrum, IsTheDiscreteFourierTransform)
{
    Samples samples;
    std::mt19937 random;
    for (std::int8_t& sample : samples)
        sample = static_cast<std::int8_t>(random());
    const Spectrum spectrum = spectrum_of(samples);
    for (int bin = 0; bin < spectrum_bins; bin += 29) {
        std::complex<double> sum;
        for (int i = 0; i < analysis_samples; ++i)
            sum +=
                std::polar(1.0, -2 * std::numbers::pi * bin * i / analysis_samples) * static_cast<double>(samples[i]);
        EXPECT_NEAR(spectrum[bin], std::abs(sum), 1e-6) << bin;
    }
}

TEST(Detection, SearchWindowFollowsFilterAndCalibration)
{
    const struct {
        int wanted, filter, calibration;
        double sent;
        bool found;
    } cases[] = {
        {1750, 25, 0, 1740, true}, {1750, 25, 0, 1760, true},    {1750, 25, 0, 1735, false}, {1750, 25, 0, 1765, false},
        {1750, 5, 0, 1755, false}, {1750, 5, 10, 1770, true},    {1750, 5, 10, 1765, false}, {1250, 5, 10, 1260, true},
        {50, 105, -100, 50, true}, {2500, 105, 100, 2800, true},
    };
    for (const auto& c : cases) {
        Settings settings;
        settings.left_squelch.set(10);
        settings.tone_frequency.set(c.wanted);
        settings.tone_filter.set(c.filter);
        settings.tone_calibration.set(c.calibration);
        EXPECT_EQ(hear(block_of({c.sent}, silence), settings, true).with_tone, c.found ? left_channel : no_channel)
            << c.sent << " Hz for " << c.wanted;
    }
}

TEST(Detection, ADigitNeedsBothTonesAndNoOtherDigit)
{
    Settings settings;
    settings.dtmf = true;
    const auto digit = [&](Signal left, Signal right) { return hear(block_of(left, right), settings, false).digit; };
    EXPECT_EQ(digit(silence, dtmf_key('5')), '5');
    EXPECT_EQ(digit(dtmf_key('5'), dtmf_key('5')), '5');
    EXPECT_EQ(digit(dtmf_key('5'), dtmf_key('6')), std::nullopt);
    EXPECT_EQ(digit({770, 405}, {405, 1336}), std::nullopt);
    settings.right_squelch.set(127);
    EXPECT_EQ(digit(dtmf_key('5'), dtmf_key('6')), '5');
}

// What is heard in each block of the sound that sox makes of `input` and `effects`.
std::vector<Hearing> hear_sox(const std::string& input, const std::string& effects, const Settings& settings)
{
    const std::string command = "sox -R -V1 " + input + " -r 44100 -c 2 -b 8 -e unsigned air.raw " + effects;
    EXPECT_EQ(std::system(command.c_str()), 0) << command;
    std::ifstream file("air.raw", std::ios::binary);
    const Bytes samples{std::istreambuf_iterator<char>(file), {}};
    std::vector<Hearing> blocks;
    for (ByteView rest = samples; rest.size() >= capture_block_bytes; rest = rest.subspan(capture_block_bytes))
        blocks.push_back(hear(rest.first(capture_block_bytes), settings, true));
    EXPECT_FALSE(blocks.empty());
    return blocks;
}

// The noise has twice the power of each tone.
std::vector<Hearing> hear_in_noise(Signal signal, const Settings& settings)
{
    return hear_sox("-r 44100 -c 3 -n",
                    "synth 0.6 sine " + std::to_string(signal.hertz) + " sine " + std::to_string(signal.second_hertz) +
                        " whitenoise remix -m 1v0.25,2v0.25,3v0.44 0",
                    settings);
}

// At the default 12 dB a vowel's harmonics pass for a tone or a key several times a minute.
// These are the ratios that the README recommends.
Settings proof_against_speech()
{
    Settings settings;
    settings.dtmf = true;
    settings.tone_ratio.set(21);
    settings.dtmf_ratio.set(18);
    return settings;
}

TEST(Detection, FindsTonesAndKeysInNoise)
{
    Settings settings = proof_against_speech();
    for (const char key : std::string_view("0123456789ABCD*#"))
        for (const Hearing& block : hear_in_noise(dtmf_key(key), settings))
            EXPECT_EQ(block.digit, key);
    for (const double hertz : {67.0, 88.5, 250.3, 1000.0, 1750.0}) {
        settings.tone_frequency.set(static_cast<int>(hertz));
        for (const Hearing& block : hear_in_noise({hertz, 3000}, settings))
            EXPECT_EQ(block.with_tone, left_channel) << hertz;
        for (const Hearing& block : hear_in_noise({hertz + 40, 3000}, settings))
            EXPECT_EQ(block.with_tone, no_channel) << hertz;
    }
}

TEST(Detection, SpeechIsNeitherToneNorKeyAtTheRecommendedRatios)
{
    std::ofstream("over.txt")
        << "Calling any station on the hilltop repeater. This is golf four alpha bravo charlie, mobile, listening. "
           "Good evening everyone. Your signal is five and nine here, with a little noise on the peaks. I am running "
           "ten watts into a vertical aerial on the roof of the car, and I am about twenty miles north of the site, "
           "heading for home. The weather has been wet and windy all day, so the work on the new mast will have to "
           "wait until Saturday. If anybody can lend a hand, and perhaps a longer ladder, we meet at the club house "
           "at half past nine. Before I forget, the battery was changed last week, and the beacon now runs every ten "
           "minutes. I shall be going through the valley shortly and may lose you there. Back to you, over.";
    for (const std::string speaker : {"en", "en-us+f3", "fr", "de+f2"}) {
        ASSERT_EQ(std::system(("espeak-ng -f over.txt -w speech.wav -v " + speaker).c_str()), 0);
        int spoken = 0;
        for (const Hearing& block : hear_sox("speech.wav", "remix 1 0 sinc 300-3000 norm -1", proof_against_speech())) {
            spoken += block.active != no_channel;
            EXPECT_EQ(block.with_tone, no_channel) << speaker;
            EXPECT_EQ(block.digit, std::nullopt) << speaker;
        }
        EXPECT_GT(spoken, 50) << speaker;
    }
}

} // namespace
} // namespace vorezov::test
