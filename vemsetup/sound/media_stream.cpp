#include "sound/media_stream.h"

#include <algorithm>
#include <cmath>

namespace vemsetup {
namespace {

enum class Framing : std::uint16_t { fixed = 2, table = 3 };

constexpr std::uint8_t newest_audio_type = 2;
constexpr std::uint8_t newest_information_type = 1;
constexpr std::uint64_t frames_per_offset = 64;
constexpr float unit_volume = 4096;
constexpr float quiet_gain = 0.4f;

struct StreamHeader {
    std::uint32_t sample_rate = 0;
    Framing framing{};
    std::uint32_t mpeg_header = 0;
    std::uint64_t frame_count = 0;
};

StreamHeader read_stream_header(ByteReader& reader, std::uint8_t chunk_type)
{
    constexpr std::uint32_t short_rate_mask = 0xFFFFF;
    constexpr std::uint32_t sync_bits = 0xFFF00000;
    const bool short_form = chunk_type == 0;

    StreamHeader header;
    if (!short_form)
        reader.skip(6); // a zero and the channels
    header.sample_rate = short_form ? reader.u32() & short_rate_mask : reader.u32();
    reader.skip(4); // the number of samples
    header.framing = Framing{reader.u16()};
    header.mpeg_header = reader.u32() | (short_form ? sync_bits : 0);
    reader.skip(2);
    header.frame_count = std::uint64_t{reader.u32()} + 1; // the one that primes the decoder is not counted
    return header;
}

std::optional<std::vector<Bytes>> locate_fixed_frames(ByteReader& reader, std::uint64_t count, std::size_t size)
{
    if (count * size > reader.rest().size())
        return std::nullopt;
    std::vector<Bytes> frames(static_cast<std::size_t>(count));
    for (Bytes& frame : frames)
        frame = reader.take(size);
    return frames;
}

std::optional<std::vector<Bytes>> locate_table_frames(ByteReader& reader, std::uint64_t count)
{
    ByteReader offsets(reader.take(count / frames_per_offset * 4));
    BitReader size_codes(reader.take((count + 1) / 2));
    if (!reader.ok())
        return std::nullopt;

    std::vector<Bytes> frames;
    std::uint64_t offset = 0;
    for (std::uint64_t i = 0; i < count; ++i) {
        if (i > 0 && i % frames_per_offset == 0)
            offset = offsets.u32();
        const auto size = stored_frame_size(size_codes.read(4));
        const auto frame = size ? slice(reader.rest(), offset, *size) : std::nullopt;
        if (!frame)
            return std::nullopt;
        frames.push_back(*frame);
        offset += frame->size();
    }
    return frames;
}

// The samples that the frames decode to; the first frame only primes the decoder.
std::uint64_t decoded_samples(const std::vector<Bytes>& frames)
{
    return (frames.size() - 1) * std::uint64_t{samples_per_frame};
}

// The record, with a length that ends with the frames. Beyond them lies only silence, of which a damaged record may
// claim hours.
std::optional<StreamInformation> read_information(const MediaContainer& container, std::int16_t id,
                                                  const StreamHeader& header, std::uint64_t decoded)
{
    const int chunk = MediaFindChunk(container, id, MediaKey::information);
    if (chunk == no_chunk || container.chunks[chunk].type > newest_information_type)
        return std::nullopt;
    const bool short_form = container.chunks[chunk].type == 0;
    const auto record = short_form ? MediaReadChunk(container, chunk, 0, 50) : MediaReadChunk(container, chunk, 4, 66);
    if (!record)
        return std::nullopt;

    ByteReader reader(*record);
    StreamInformation information;
    information.length = reader.u32();
    reader.skip(4);
    information.start = reader.u32();
    reader.skip(12);
    information.fade_in = reader.u32();
    information.fade_out = reader.u32();
    reader.skip(12);
    const std::uint16_t volume = reader.u16();
    const std::uint16_t preferred_volume = reader.u16();
    information.volume = preferred_volume != 0 ? preferred_volume : volume;
    reader.skip(2);
    information.sample_rate = short_form ? header.sample_rate : reader.u32();
    if (information.start >= decoded)
        return std::nullopt;
    information.length =
        static_cast<std::uint32_t>(std::min<std::uint64_t>(information.length, decoded - information.start));
    if (information.length == 0)
        return std::nullopt;
    return information;
}

// The samples of a frame, decoding no more than it takes to get there. Null where the stream is silent.
const StereoSample* frame_samples(MediaStream& stream, std::int64_t frame, RenderFlags flags)
{
    if (frame >= std::ssize(stream.frames))
        return nullptr;

    Mp3Decoder& decoder = *stream.decoder;
    std::int64_t next = stream.decoded_frame + 1;
    if (frame != stream.decoded_frame && frame != next) {
        const int warm_up = decoder.info.warm_up_frames;
        next = flags.skip_warm_up ? frame : std::max<std::int64_t>(frame - warm_up, 0);
        stream.first_audible_frame = flags.skip_warm_up ? frame + warm_up : 0;
        Mp3DecoderReset(decoder);
    }
    for (; next <= frame; ++next)
        Mp3DecodeFrame(decoder, stream.frames[static_cast<std::size_t>(next)]);
    stream.decoded_frame = frame;
    return frame < stream.first_audible_frame ? nullptr : decoder.output.data();
}

float fade_at(const StreamInformation& information, std::int64_t position)
{
    float fade = 1;
    if (position < information.fade_in)
        fade = static_cast<float>(position) / static_cast<float>(information.fade_in);
    const std::int64_t left = information.length - position;
    if (left > 0 && left <= information.fade_out)
        fade *= static_cast<float>(left) / static_cast<float>(information.fade_out);
    return fade;
}

template <typename Sample, typename Store>
void render(MediaStream& stream, std::span<Sample> output, std::int64_t position, RenderFlags flags, Store store)
{
    constexpr std::int64_t frame_length = samples_per_frame;
    const bool shaped = stream.flags.trim_and_fade;
    const float gain = stream.gain * (flags.quiet ? quiet_gain : 1);
    while (!output.empty()) {
        const std::int64_t source = position + (shaped ? stream.information.start : 0);
        const StereoSample* samples = frame_samples(stream, source / frame_length + 1, flags);
        const auto offset = static_cast<std::size_t>(source % frame_length);
        const std::size_t count = std::min(output.size(), samples_per_frame - offset);
        for (std::size_t i = 0; i < count; ++i, ++position) {
            const StereoSample sample = samples ? samples[offset + i] : StereoSample{};
            const float scale = shaped ? gain * fade_at(stream.information, position) : gain;
            store(output[i], StereoSample{sample.left * scale, sample.right * scale});
        }
        output = output.subspan(count);
    }
}

std::int16_t to_16_bits(float value)
{
    return static_cast<std::int16_t>(std::rint(std::clamp<float>(value, INT16_MIN, INT16_MAX)));
}

} // namespace

std::optional<MediaStream> MediaOpenStream(const MediaContainer& container, std::int16_t id, StreamFlags flags)
{
    const int chunk = MediaFindChunk(container, id, MediaKey::audio);
    if (chunk == no_chunk || container.chunks[chunk].type > newest_audio_type)
        return std::nullopt;
    ByteReader reader(container.chunks[chunk].data);
    const StreamHeader header = read_stream_header(reader, container.chunks[chunk].type);
    const auto info = MpegHeaderInfo(header.mpeg_header, header.framing == Framing::table);
    if (!reader.ok() || !info || (header.framing != Framing::fixed && header.framing != Framing::table))
        return std::nullopt;

    auto frames = info->table_sized ? locate_table_frames(reader, header.frame_count)
                                    : locate_fixed_frames(reader, header.frame_count, info->frame_size);
    if (!frames)
        return std::nullopt;
    const auto information = flags.trim_and_fade || flags.apply_volume
                                 ? read_information(container, id, header, decoded_samples(*frames))
                                 : StreamInformation{};
    if (!information)
        return std::nullopt;
    return MediaStream{
        .frames = std::move(*frames),
        .decoder = Mp3DecoderCreate(*info),
        .information = *information,
        .flags = flags,
        .gain = flags.apply_volume && information->volume != 0 ? float(information->volume) / unit_volume : 1,
    };
}

void MediaRender(MediaStream& stream, std::span<PcmSample> output, std::uint32_t first, RenderFlags flags)
{
    render(stream, output, first, flags,
           [](PcmSample& out, StereoSample sample) { out = {to_16_bits(sample.left), to_16_bits(sample.right)}; });
}

void MediaRender(MediaStream& stream, std::span<StereoSample> output, std::uint32_t first, RenderFlags flags)
{
    render(stream, output, first, flags, [flags](StereoSample& out, StereoSample sample) {
        out = flags.mix ? StereoSample{out.left + sample.left, out.right + sample.right} : sample;
    });
}

} // namespace vemsetup
