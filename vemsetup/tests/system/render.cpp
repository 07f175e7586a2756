// Decodes the first stream of a media container, for the tests and the benchmark to compare with another decoder.
//
//   vemsetup_render CONTAINER OUTPUT   writes 16-bit stereo samples, and prints how often decoding allocated memory
#include "sound/media_stream.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>

namespace {

long allocations = 0;

} // namespace

[[gnu::noinline]] void* operator new(std::size_t size)
{
    ++allocations;
    void* memory = std::malloc(size);
    if (!memory)
        std::abort();
    return memory;
}

[[gnu::noinline]] void operator delete(void* memory) noexcept
{
    std::free(memory);
}

[[gnu::noinline]] void operator delete(void* memory, std::size_t) noexcept
{
    std::free(memory);
}

int main(int argc, char** argv)
{
    using namespace vemsetup;
    const auto container = argc == 3 ? MediaOpen(argv[1]) : std::nullopt;
    auto stream = container ? MediaOpenStream(*container, 0, {.trim_and_fade = true}) : std::nullopt;
    std::FILE* output = stream ? std::fopen(argv[2], "wb") : nullptr;
    if (!output)
        return EXIT_FAILURE;

    allocations = 0;
    std::array<PcmSample, 8192> buffer;
    const std::uint32_t length = stream->information.length;
    for (std::uint32_t position = 0; position < length; position += buffer.size()) {
        const auto samples = std::span(buffer).first(std::min<std::size_t>(buffer.size(), length - position));
        MediaRender(*stream, samples, position);
        std::fwrite(samples.data(), sizeof(PcmSample), samples.size(), output);
    }
    std::printf("%ld\n", allocations);
    return std::fclose(output) == 0 ? EXIT_SUCCESS : EXIT_FAILURE;
}
