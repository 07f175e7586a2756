// Decodes MPEG-1 Layer III frames as the media container stores them: a flags byte, then what follows the header and
// the checksum in a standard frame.
#pragma once

#include "sound/filterbank.h"
#include "sound/mpeg_header.h"

#include <memory>

namespace vemsetup {

// Full scale is 32767.
struct StereoSample {
    float left = 0;
    float right = 0;
};

struct Mp3Decoder {
    static constexpr std::size_t longest_look_back = 511;
    static constexpr std::size_t largest_frame = 1044;

    MpegInfo info;
    std::array<std::uint8_t, longest_look_back + largest_frame> reservoir{};
    std::size_t reservoir_size = 0;
    int settling_frames = 0; // still to come after a reset
    std::array<Filterbank, 2> filterbanks;
    std::array<StereoSample, samples_per_frame> output;
};

// Builds the tables that all decoders share. Later calls do nothing.
void prepare_decoder_tables();

// A decoder for the frames of one stream. It allocates nothing after this.
std::unique_ptr<Mp3Decoder> Mp3DecoderCreate(const MpegInfo& info);

// Empties the bit reservoir, as a seek requires. The filters keep their history.
void Mp3DecoderReset(Mp3Decoder& decoder);

// Decodes the next stored frame into `decoder.output`. From a granule that cannot be decoded on, the frame is silence.
void Mp3DecodeFrame(Mp3Decoder& decoder, Bytes frame);

} // namespace vemsetup
