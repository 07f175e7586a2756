// Blocks that are handed to the library's callers: moveable global memory, locked while it is in use.
#pragma once

#include <cstddef>
#include <memory>

namespace wrapzo::imaging {

// Null when there is no memory.
void* allocate_block(std::size_t size, bool is_cleared);

// Null is allowed.
void free_block(void* block);

struct BlockDeleter {
    void operator()(void* block) const { free_block(block); }
};

template <typename Content>
using Block = std::unique_ptr<Content, BlockDeleter>;

} // namespace wrapzo::imaging
