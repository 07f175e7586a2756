// The record buffer and WAV files.
#include "core/recording.h"

#include <sstream>

#include <gtest/gtest.h>

namespace vorezov {
namespace {

using namespace std::string_literals;

Recording recording_of(const Bytes& samples)
{
    Recording recording;
    recording.Alloc_Mem(16);
    recording.append(samples);
    recording.keep();
    return recording;
}

TEST(Recording, AttenuatesByShifts)
{
    const std::pair<int, Bytes> cases[] = {
        {0, {0, 121, 128, 255}},   {-3, {32, 124, 128, 222}},  {-6, {64, 125, 128, 191}},
        {-9, {80, 125, 128, 176}}, {-12, {96, 127, 128, 159}},
    };
    for (const auto& [level, expected] : cases)
        EXPECT_EQ(recording_of({0, 121, 128, 255}).FillReplayBlock(level), expected) << level;
}

TEST(Recording, NeverOutgrowsItsRoom)
{
    Recording recording = recording_of(Bytes(20, 7));
    EXPECT_EQ(recording.saved_size({}), 16U);
    recording.Alloc_Mem(4);
    EXPECT_EQ(recording.to_wave({}).samples, Bytes(4, 7));
    EXPECT_EQ(recording.FillReplayBlock(0), Bytes(4, 7));
    EXPECT_EQ(recording.FillReplayBlock(0), Bytes());
}

TEST(Recording, SavesTheChosenFramesAndChannels)
{
    const Recording recording = recording_of({0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13});
    EXPECT_EQ(recording.to_wave({1, SavedChannels::left}).samples, (Bytes{0, 2, 4, 6, 8, 10}));
    EXPECT_EQ(recording.to_wave({2, SavedChannels::right}).samples, (Bytes{1, 5}));
    const Wave stereo = recording.to_wave({2, SavedChannels::stereo});
    EXPECT_EQ(stereo.samples, (Bytes{0, 1, 4, 5, 8, 9}));
    EXPECT_EQ(stereo.format, (AudioFormat{2, 22050, 44100, 2, 8}));
}

std::string little_endian(std::uint32_t value, int size = 4)
{
    std::string bytes;
    for (int i = 0; i < size; ++i)
        bytes += static_cast<char>(value >> (8 * i));
    return bytes;
}

std::string head(int tag, int channels, std::uint32_t rate, std::uint32_t byte_rate, int align, std::uint32_t size = 16)
{
    return "RIFF....WAVEfmt " + little_endian(size) + little_endian(tag, 2) + little_endian(channels, 2) +
           little_endian(rate) + little_endian(byte_rate) + little_endian(align, 2) + little_endian(16, 2);
}

TEST(WaveFile, GivesItsSamplesOrTheFault)
{
    const std::string good = head(1, 2, 8000, 32000, 4);
    const std::string data = "data\4\0\0\0abcd"s;
    const std::pair<std::string, const char*> cases[] = {
        {good + data + "more", "abcd"},
        {"xxxx" + good.substr(4) + data, "abcd"},
        {head(1, 2, 8000, 32000, 4, 18) + "\0\0"s + data, "abcd"},
        {good + "LIST\3\0\0\0xyz\0"s + data, "abcd"},
        {good + "LIST\3\0\0\0xyz"s + data, "abcd"},
        {good.substr(0, 19), " File Error "},
        {good, " File Error "},
        {good + "data\5\0\0\0abcd"s, " File Error "},
        {good + "data\xff\xff\xff\xff....", " File Error "},
        {good + "LIST\xf8\xff\xff\xff" + data, " File Error "},
        {head(1, 2, 8000, 32000, 4, 14) + data, " File Error "},
        {head(3, 2, 8000, 32000, 4) + data, " Not PCM Format "},
        {head(1, 3, 8000, 32000, 4) + data, " Not mono or stereo Format "},
        {head(1, 2, 8000, 16000, 4) + data, " PCM Format Error "},
        {head(1, 2, 0, 0, 4) + data, " PCM Format Error "},
        {head(1, 2, 8000, 0, 0) + data, " PCM Format Error "},
        {head(1, 2, 0x40000001, 4, 4) + data, " PCM Format Error "},
    };
    for (const auto& [bytes, expected] : cases) {
        std::istringstream file(bytes);
        const auto result = read_wave(file);
        const Wave* wave = std::get_if<Wave>(&result);
        EXPECT_EQ(wave ? std::string(wave->samples.begin(), wave->samples.end())
                       : std::get<Error>(result).in(Language::english),
                  expected)
            << testing::PrintToString(bytes);
    }
}

} // namespace
} // namespace vorezov
