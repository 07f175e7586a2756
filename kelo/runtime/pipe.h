// A fixed ring of bytes between processes. Reader and writer wait by yielding; neither triggers the other.
#pragma once

#include <cstddef>
#include <type_traits>

namespace kelo {

struct bytepipe;

// An empty pipe that holds `size` bytes; null without memory.
bytepipe* pipe_create(std::size_t size);
void pipe_delete(bytepipe* pipe);

// Bytes waiting to be read, and bytes that can be written without waiting.
std::size_t pipe_count(const bytepipe* pipe);
std::size_t pipe_room(const bytepipe* pipe);

// Moves `count` bytes in one piece, waiting until that is possible. `count` must not exceed the pipe's size.
void pipe_write(bytepipe* pipe, const void* source, std::size_t count);
void pipe_read(bytepipe* pipe, void* destination, std::size_t count);

// `pipe_write` and `pipe_read` for a pointer or a small record.
template <class T>
    requires std::is_trivially_copyable_v<T>
void pipe_put(bytepipe* pipe, const T& value)
{
    pipe_write(pipe, &value, sizeof(T));
}

template <class T>
    requires std::is_trivially_copyable_v<T>
T pipe_get(bytepipe* pipe)
{
    T value;
    pipe_read(pipe, &value, sizeof(T));
    return value;
}

} // namespace kelo
