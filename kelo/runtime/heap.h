// The guarded heap: every block lies between two check words, which are verified when it is freed.
#pragma once

#include <cstddef>
#include <new>
#include <utility>

namespace kelo {

// A block aligned for any type, or null without memory. `mem_calloc` fills it with zeros.
void* mem_alloc(std::size_t size);
void* mem_calloc(std::size_t count, std::size_t size);

// Frees a block; null is ignored. A block with a damaged check word is logged and never reused.
void mem_free(void* data);

// Blocks in use, and the bytes that were asked for them.
std::size_t mem_blocks_used();
std::size_t mem_bytes_used();

// An object on the guarded heap, or null without memory.
template <class T, class... Arguments>
T* mem_new(Arguments&&... arguments)
{
    void* memory = mem_alloc(sizeof(T));
    return memory ? new (memory) T{std::forward<Arguments>(arguments)...} : nullptr;
}

template <class T>
void mem_delete(T* object)
{
    if (object)
        object->~T();
    mem_free(object);
}

} // namespace kelo
