// Any bytes are either refused, or give samples that were in them in a format that can be played.
#include "core/wave_file.h"

#include <cstdlib>
#include <sstream>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    std::istringstream file(std::string(data, data + size));
    const auto result = vorezov::read_wave(file);
    const auto* wave = std::get_if<vorezov::Wave>(&result);
    if (wave && (wave->samples.size() > size || wave->format.rate == 0 || wave->format.block_align == 0))
        std::abort();
    return 0;
}
