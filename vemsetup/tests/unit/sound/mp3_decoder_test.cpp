#include "sound/mp3_decoder.h"

#include "tests/support/frames.h"

#include <gmock/gmock.h>

#include <algorithm>

namespace vemsetup {
namespace {

std::unique_ptr<Mp3Decoder> new_decoder()
{
    return Mp3DecoderCreate(MpegHeaderInfo(test_frame_header, false).value());
}

bool sounds(Mp3Decoder& decoder, Bytes frame)
{
    Mp3DecodeFrame(decoder, frame);
    return std::ranges::any_of(decoder.output, [](StereoSample sample) { return sample.left != 0; });
}

TEST(MpegHeader, AcceptsOnlyLayer3OfMpeg1At44100)
{
    const MpegInfo info = MpegHeaderInfo(0xFFFB9064, true).value();
    EXPECT_EQ(std::tuple(info.bitrate, info.channels, info.frame_size, info.warm_up_frames),
              std::tuple(128, 2, 415u, 9));

    // 48000 Hz, Layer II, MPEG-2, free format, and the forbidden bit rate.
    for (const std::uint32_t header : {0xFFFB9464, 0xFFFD9064, 0xFFF39064, 0xFFFB0064, 0xFFFBF064})
        EXPECT_FALSE(MpegHeaderInfo(header, false)) << std::hex << header;
}

TEST(Mp3Decoder, AFrameIsSilentFromAGranuleThatCannotBeDecoded)
{
    ASSERT_TRUE(sounds(*new_decoder(), TestFrame{}.stored()));
    const std::pair<const char*, Blob> cases[] = {
        {"looks back too far", TestFrame{.main_data_begin = 1}.stored()},
        {"longer than the frame", TestFrame{.part2_3_length = 4095}.stored()},
        {"big values overrun", TestFrame{.big_values = 511, .table_select = 31}.stored()},
        {"no such table", TestFrame{.big_values = 1, .table_select = 4}.stored()},
        {"switches to the normal window", TestFrame{.window_switching = true}.stored()},
        {"too short", Blob(10, 0xFF)},
        {"too long", Blob(2000, 0x55)},
    };
    for (const auto& [what, frame] : cases)
        EXPECT_FALSE(sounds(*new_decoder(), frame)) << what;
}

TEST(Mp3Decoder, TheReservoirReachesBackSeveralFramesButNotPastAReset)
{
    for (const bool reset : {false, true}) {
        const auto decoder = new_decoder();
        for (int i = 0; i < 7; ++i)
            Mp3DecodeFrame(*decoder, Blob(102));
        if (reset)
            Mp3DecoderReset(*decoder);
        Mp3DecodeFrame(*decoder, Blob(102));
        EXPECT_EQ(sounds(*decoder, TestFrame{.main_data_begin = 511}.stored()), !reset);
    }
}

} // namespace
} // namespace vemsetup
