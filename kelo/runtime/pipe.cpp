#include "runtime/pipe.h"

#include "runtime/heap.h"
#include "runtime/process.h"

#include <algorithm>

namespace kelo {

// The bytes follow this record in the same block. No process switch can fall inside a copy, so there is no lock.
struct bytepipe {
    std::size_t size;
    std::size_t read_index = 0;
    std::size_t count = 0;

    std::byte* data() { return reinterpret_cast<std::byte*>(this + 1); }
    std::size_t wrapped(std::size_t index) const { return index < size ? index : index - size; }
};

bytepipe* pipe_create(std::size_t size)
{
    void* memory = mem_alloc(sizeof(bytepipe) + size);
    return memory ? new (memory) bytepipe{size} : nullptr;
}

void pipe_delete(bytepipe* pipe)
{
    mem_free(pipe);
}

std::size_t pipe_count(const bytepipe* pipe)
{
    return pipe->count;
}

std::size_t pipe_room(const bytepipe* pipe)
{
    return pipe->size - pipe->count;
}

void pipe_write(bytepipe* pipe, const void* source, std::size_t count)
{
    while (pipe_room(pipe) < count)
        task_switch();
    const auto* bytes = static_cast<const std::byte*>(source);
    const std::size_t write_index = pipe->wrapped(pipe->read_index + pipe->count);
    const std::size_t before_end = std::min(count, pipe->size - write_index);
    std::copy_n(bytes, before_end, pipe->data() + write_index);
    std::copy_n(bytes + before_end, count - before_end, pipe->data());
    pipe->count += count;
}

void pipe_read(bytepipe* pipe, void* destination, std::size_t count)
{
    while (pipe->count < count)
        task_switch();
    auto* bytes = static_cast<std::byte*>(destination);
    const std::size_t before_end = std::min(count, pipe->size - pipe->read_index);
    std::copy_n(pipe->data() + pipe->read_index, before_end, bytes);
    std::copy_n(pipe->data(), count - before_end, bytes + before_end);
    pipe->read_index = pipe->wrapped(pipe->read_index + count);
    pipe->count -= count;
}

} // namespace kelo
