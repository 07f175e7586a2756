// The host's stand-in for the global heap. It is small, so that a fuzzer's huge pictures fail as they do on Windows.

#include "imaging/global_block.h"

#include <cstdlib>

namespace wrapzo::imaging {

void* allocate_block(std::size_t size, bool is_cleared)
{
    constexpr std::size_t largest_block = 64 << 20;
    if (size > largest_block)
        return nullptr;
    return is_cleared ? std::calloc(1, size) : std::malloc(size);
}

void free_block(void* block)
{
    std::free(block);
}

} // namespace wrapzo::imaging
