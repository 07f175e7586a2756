#include "sound/mp3_decoder.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

// The input is the last byte of the MPEG header, then stored frames; the flags byte of each gives its size.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    using namespace vemsetup;
    ByteReader input({data, size});
    const auto decoder = Mp3DecoderCreate(*MpegHeaderInfo(0xFFFB9000 | input.u8(), true));
    while (!input.rest().empty()) {
        const std::size_t left = input.rest().size();
        Mp3DecodeFrame(*decoder, input.take(std::min(left, stored_frame_size(input.rest()[0] >> 4).value_or(left))));
        for (const StereoSample& sample : decoder->output) {
            if (!std::isfinite(sample.left) || !std::isfinite(sample.right))
                std::abort();
        }
    }
    return 0;
}
