#include "sound/playback.h"

#include "tests/support/frames.h"

#include <gmock/gmock.h>

#include <algorithm>

namespace vemsetup {
namespace {

using Samples = std::vector<PcmSample>;

constexpr int frame_count = 70;
constexpr std::size_t total_samples = (frame_count - 1) * samples_per_frame;
constexpr std::size_t header_size = 26;

// Neighbouring frames differ in loudness, so a sample from the wrong one shows.
Blob audio_chunk(bool table = false, bool short_form = false)
{
    Blob chunk = short_form ? Blob().u32(0x80000000 | 44100).zeros(4) : Blob(6).u32(44100).zeros(4);
    chunk.u16(table ? 3 : 2).u32(test_frame_header & (short_form ? 0xFFFFF : ~0u)).zeros(2).u32(frame_count - 1);
    if (table)
        chunk.u32(64 * 102).add(Blob(frame_count / 2, 0x11));
    for (int i = 0; i < frame_count; ++i)
        chunk.add(TestFrame{180 + i % 11}.stored());
    return chunk;
}

Blob information_chunk(std::uint32_t length, std::uint32_t start = 0, int volume = 0, int preferred_volume = 0)
{
    return Blob(4)
        .u32(length)
        .zeros(4)
        .u32(start)
        .zeros(32)
        .u16(volume)
        .u16(preferred_volume)
        .u16(1)
        .u32(22050)
        .zeros(12);
}

Blob sound_file(const Blob& audio = audio_chunk(), const Blob& information = information_chunk(total_samples))
{
    return make_media({{0, 7, audio}, {0, 8, information}});
}

MediaStream stream_of(const Blob& file, StreamFlags flags = {})
{
    return MediaOpenStream(MediaOpen(file).value(), 0, flags).value();
}

Samples render(MediaStream& stream, std::uint32_t first, std::size_t count, RenderFlags flags = {})
{
    Samples samples(count, {1, 1});
    MediaRender(stream, samples, first, flags);
    return samples;
}

// A part of the test sound as it comes out when it is decoded from its beginning.
Samples reference(std::size_t first, std::size_t count)
{
    static const Samples whole = [] {
        const Blob file = sound_file();
        MediaStream stream = stream_of(file);
        return render(stream, 0, total_samples);
    }();
    EXPECT_NE(Samples(whole.begin() + first, whole.begin() + first + count), Samples(count));
    return {whole.begin() + first, whole.begin() + first + count};
}

TEST(MediaContainer, AStreamFallsBackOnTheChunksForEveryStream)
{
    const Blob file = make_media({{-2, 3, {'t'}}, {-3, 5, {'a', 'l', 'l'}}, {0, 5, {'0'}}, {1, 4, {'1'}}});
    const MediaContainer container = MediaOpen(file).value();

    EXPECT_EQ(MediaFindChunk(container, 0, MediaKey::maker), 2);
    EXPECT_EQ(MediaFindChunk(container, 1, MediaKey::maker), 1);
    EXPECT_EQ(MediaFindChunk(container, 0, MediaKey::name), no_chunk);
    EXPECT_EQ(MediaFindChunk(container, 9, MediaKey::name), no_chunk);
    EXPECT_EQ(MediaFindChunk(container, whole_container, MediaKey::title), 0);
    EXPECT_EQ(MediaFindChunk(container, whole_container, MediaKey::maker), no_chunk);
    EXPECT_EQ(as_text(MediaReadChunk(container, 1, 1, 2).value()), "ll");
    EXPECT_FALSE(MediaReadChunk(container, 1, 2, 2));
}

TEST(MediaStream, OlderFilesAndBothFramingsSoundAlike)
{
    const Blob short_information = Blob().u32(3000).zeros(4).u32(75000).zeros(38);
    const std::pair<Blob, std::uint32_t> files[] = {
        {sound_file(audio_chunk(true), information_chunk(3000, 75000)), 22050},
        {make_media({{0, 7, audio_chunk(), 2}, {0, 8, short_information, 0}}), 44100},
        {make_media({{0, 7, audio_chunk(true, true)}, {0, 8, short_information}}, 0, "Vem^Audio!"), 44100},
        {make_media({{0, 7, audio_chunk(false, true)}, {0, 8, short_information}}, 2), 44100},
    };
    for (const auto& [file, rate] : files) {
        MediaStream stream = stream_of(file, {.trim_and_fade = true});
        EXPECT_EQ(stream.information.sample_rate, rate);
        EXPECT_EQ(render(stream, 0, 3000), reference(75000, 3000));
    }
}

TEST(MediaStream, ADamagedSoundDoesNotOpen)
{
    const Blob good = sound_file();
    const std::size_t directory = ByteReader(Bytes(good).subspan(18)).u32();
    const Blob table = audio_chunk(true);
    ASSERT_TRUE(Playback::open(good, 0, 1));
    EXPECT_FALSE(Playback::open(good, 1, 1));

    const std::pair<const char*, Blob> cases[] = {
        {"magic", good.patched(0, 0)},
        {"version", good.patched(10, 4, 2)},
        {"cut short", Blob(good.begin(), good.end() - 1)},
        {"chunk count", good.patched(directory, 0xFFFFFFFF)},
        {"chunk offset", good.patched(directory + 8, 0xFFFFFFF0)},
        {"chunk type", good.patched(directory + 20, 3, 1)},
        {"chunk index", good.patched(good.size() - 10, 2)},
        {"index table", good.patched(good.size() - 4, 3)},
        {"framing", sound_file(audio_chunk().patched(14, 1, 2))},
        {"frame count", sound_file(audio_chunk().patched(22, frame_count))},
        {"huge frame count", sound_file(table.patched(22, 0xFFFFFFFF))},
        {"frame offset", sound_file(table.patched(header_size, 65 * 102))},
        {"size code 0", sound_file(table.patched(header_size + 9, 0x10, 1))},
        {"size code 15", sound_file(table.patched(header_size + 9, 0xF1, 1))},
        {"length 0", sound_file(table, information_chunk(0))},
        {"start past the frames", sound_file(table, information_chunk(1, total_samples))},
        {"short information", sound_file(table, Blob(69, 1))},
    };
    for (const auto& [what, file] : cases)
        EXPECT_FALSE(Playback::open(file, 0, repeat_for_ever)) << what;
}

TEST(MediaStream, SeeksAnywhereAndIsSilentPastTheEnd)
{
    const Blob file = sound_file();
    MediaStream stream = stream_of(file);
    for (const std::uint32_t position : {40000, 40000, 41500, 100, 60000})
        EXPECT_EQ(render(stream, position, 1500), reference(position, 1500)) << position;
    EXPECT_EQ(render(stream, total_samples, 2000), Samples(2000));
    EXPECT_EQ(render(stream, 0xFFFFFFF0, 2000), Samples(2000));

    Samples cold(3 * samples_per_frame - 10);
    std::ranges::copy(reference(13 * samples_per_frame, 500), std::back_inserter(cold));
    EXPECT_EQ(render(stream, 10 * samples_per_frame + 10, cold.size(), {.skip_warm_up = true}), cold);
}

TEST(MediaStream, ScalesByItsVolumeAndMixes)
{
    const Samples plain = reference(2000, 200);
    for (const auto& [volume, preferred, gain] : {std::tuple(0, 0, 1.0), {2048, 0, 0.5}, {2048, 1024, 0.25}}) {
        const Blob file = sound_file(audio_chunk(), information_chunk(9000, 777, volume, preferred));
        MediaStream stream = stream_of(file, {.apply_volume = true});
        std::vector<StereoSample> mixed(plain.size(), {100, -100});
        MediaRender(stream, mixed, 2000, {.quiet = true, .mix = true});
        for (std::size_t i = 0; i < plain.size(); ++i)
            ASSERT_NEAR(mixed[i].right, plain[i].right * gain * 0.4 - 100, 0.5) << gain;
    }
}

// The good sound with the information chunk's offset moved, by its low two bytes, into the audio: to where the frames
// read as the record of a far longer sound that starts within this one.
Blob with_information_in_the_audio()
{
    const Blob good = sound_file();
    const std::size_t directory = ByteReader(Bytes(good).subspan(18)).u32();
    const std::size_t information_offset_field = directory + 4 + 24 + 4;
    for (std::size_t offset = 40 + header_size; offset < 40 + audio_chunk().size(); offset += 2) {
        ByteReader record(Bytes(good).subspan(offset + 4));
        const std::uint32_t length = record.u32();
        record.skip(4);
        if (length > 100 * total_samples && record.u32() < total_samples / 2)
            return good.patched(information_offset_field, offset, 2);
    }
    ADD_FAILURE() << "no such place in the audio";
    return good;
}

TEST(Playback, ADamagedSoundIsNoLongerThanItsFrames)
{
    const Blob damaged = with_information_in_the_audio();
    constexpr std::size_t buffer_size = 1000;
    Samples buffer(buffer_size);
    Playback playback = Playback::open(damaged, 0, 1).value();
    std::size_t filled = 0;
    while (!playback.ended() && filled < 2 * total_samples) {
        playback.fill(buffer);
        filled += buffer_size;
    }
    EXPECT_TRUE(playback.ended());
    EXPECT_LT(filled, total_samples + buffer_size);
}

TEST(Playback, RepeatsWithoutAGapAndEndsInSilence)
{
    const Blob file = sound_file(audio_chunk(), information_chunk(3000, 500));
    Samples expected;
    for (int i = 0; i < 3; ++i)
        std::ranges::copy(reference(500, 3000), std::back_inserter(expected));

    Samples buffer(9000);
    Playback endless = Playback::open(file, 0, repeat_for_ever).value();
    endless.fill(buffer);
    EXPECT_EQ(buffer, expected);
    EXPECT_FALSE(endless.ended());

    Playback twice = Playback::open(file, 0, 2).value();
    twice.fill(std::span(buffer).first(5999));
    EXPECT_FALSE(twice.ended());
    twice.fill(std::span(buffer).subspan(5999));
    std::fill(expected.begin() + 6000, expected.end(), PcmSample{});
    EXPECT_EQ(buffer, expected);
    EXPECT_TRUE(twice.ended());
}

} // namespace
} // namespace vemsetup
