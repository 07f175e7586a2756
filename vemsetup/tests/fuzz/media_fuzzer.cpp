#include "sound/playback.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    using namespace vemsetup;
    std::array<PcmSample, 1500> buffer;
    for (const std::int16_t stream : {0, 1}) {
        if (auto playback = Playback::open({data, size}, stream, 2))
            playback->fill(buffer);
    }
    return 0;
}
