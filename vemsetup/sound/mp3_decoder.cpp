#include "sound/mp3_decoder.h"

#include <algorithm>

namespace vemsetup {
namespace {

namespace frame_flag {
constexpr unsigned intensity = 0x01;
constexpr unsigned mid_side = 0x02;
constexpr unsigned padded = 0x04;
constexpr unsigned had_checksum = 0x08;
} // namespace frame_flag

constexpr int frames_to_settle = 2;

// Adds a frame's own main data to the reservoir and returns its main data proper, which begins `look_back` bytes
// earlier. Nothing when the reservoir does not reach back so far.
std::optional<Bytes> gather_main_data(Mp3Decoder& decoder, Bytes own, std::size_t look_back)
{
    const auto reservoir = std::span(decoder.reservoir);
    const std::size_t kept = std::min(decoder.reservoir_size, Mp3Decoder::longest_look_back);
    std::shift_left(reservoir.begin(), reservoir.begin() + decoder.reservoir_size, decoder.reservoir_size - kept);
    std::ranges::copy(own, reservoir.begin() + kept);
    decoder.reservoir_size = kept + own.size();
    if (look_back > kept)
        return std::nullopt;
    return reservoir.subspan(kept - look_back, look_back + own.size());
}

// Takes the granules of one frame from its main data, in their order.
class GranuleReader {
public:
    GranuleReader(const SideInfo& side, std::optional<Bytes> main_data, int channels, StereoModes modes)
        : side_(side), main_data_(main_data), channels_(channels), modes_(modes)
    {}

    // False for a granule that cannot be decoded, and for any after it.
    bool read(int granule, std::array<Spectrum, 2>& spectra)
    {
        for (int channel = 0; channel < channels_; ++channel) {
            if (!read_channel(granule, channel, spectra[channel])) {
                main_data_.reset();
                return false;
            }
        }
        undo_joint_stereo(modes_, side_.granules[granule][1], factors_[1], spectra[0], spectra[1]);
        return true;
    }

private:
    bool read_channel(int granule, int channel, Spectrum& spectrum)
    {
        const Granule& coding = side_.granules[granule][channel];
        const std::size_t start = position_;
        position_ += coding.part2_3_length;
        if (!main_data_ || position_ > main_data_->size() * 8)
            return false;
        const Scfsi keep = granule == 0 ? Scfsi{} : side_.scfsi[channel];
        return read_spectrum(BitReader(*main_data_, start), coding, keep, factors_[channel], spectrum);
    }

    const SideInfo& side_;
    std::optional<Bytes> main_data_;
    int channels_;
    StereoModes modes_;
    std::size_t position_ = 0;
    std::array<ScaleFactors, 2> factors_{};
};

// The side information and main data of a stored frame, without its filler. Empty for a frame of impossible size.
Bytes frame_data(Bytes frame, unsigned flags, int channels)
{
    const std::size_t filler = (flags & frame_flag::padded ? 0 : 1) + (flags & frame_flag::had_checksum ? 2 : 0);
    if (frame.size() < 1 + side_info_size(channels) + filler || frame.size() > Mp3Decoder::largest_frame)
        return {};
    return frame.subspan(1, frame.size() - 1 - filler);
}

StereoModes stereo_modes(const Mp3Decoder& decoder, unsigned flags)
{
    if (!decoder.info.joint_stereo)
        return {};
    return {.intensity = (flags & frame_flag::intensity) != 0 && decoder.settling_frames == 0,
            .mid_side = (flags & frame_flag::mid_side) != 0};
}

} // namespace

void prepare_decoder_tables()
{
    prepare_spectrum_tables();
    prepare_filterbank_tables();
}

std::unique_ptr<Mp3Decoder> Mp3DecoderCreate(const MpegInfo& info)
{
    prepare_decoder_tables();
    auto decoder = std::make_unique<Mp3Decoder>();
    decoder->info = info;
    Mp3DecoderReset(*decoder);
    return decoder;
}

void Mp3DecoderReset(Mp3Decoder& decoder)
{
    decoder.reservoir_size = 0;
    decoder.settling_frames = frames_to_settle;
}

void Mp3DecodeFrame(Mp3Decoder& decoder, Bytes frame)
{
    const int channels = decoder.info.channels;
    const unsigned flags = frame.empty() ? 0 : frame.front();
    ByteReader data(frame_data(frame, flags, channels));
    const SideInfo side = read_side_info(data.take(side_info_size(channels)), channels);
    GranuleReader reader(side, gather_main_data(decoder, data.rest(), side.main_data_begin), channels,
                         stereo_modes(decoder, flags));
    if (decoder.settling_frames > 0)
        --decoder.settling_frames;

    auto output = decoder.output.begin();
    for (int granule = 0; granule < granules_per_frame; ++granule) {
        std::array<Spectrum, 2> spectra;
        if (!reader.read(granule, spectra))
            spectra = {};
        std::array<Filterbank::Samples, 2> samples;
        for (int channel = 0; channel < channels; ++channel)
            decoder.filterbanks[channel].run(side.granules[granule][channel], spectra[channel], samples[channel]);
        for (int i = 0; i < lines_per_granule; ++i)
            *output++ = {samples[0][i], samples[channels - 1][i]};
    }
}

} // namespace vemsetup
