// Stacks and the switch between them: the machine's side of cooperative processes.
#pragma once

#include <cstddef>

namespace kelo {

// The memory behind a stack. It is far more than a process asks for, because the C library needs it, but only the
// pages that were used cost anything. A guard page lies below it.
struct Stack {
    std::byte* base = nullptr;
    std::size_t size = 0;
};

// A new stack, which lives as long as the program. Its base is null when the system has no memory.
Stack stack_map();

// As much of the program's own stack, from the caller's frame downwards, as `stack_map` would give.
Stack stack_of_program();

// Gives the pages of a stack that nobody runs on back to the system, which makes all of it unused again.
void stack_clear(const Stack& stack);

// Bytes above the base of a stack that were never written.
std::size_t stack_unused(const Stack& stack);

// Where a suspended flow of control goes on.
struct Context {
    void* stack_pointer = nullptr;
    void (*entry)() = nullptr;

    // The stack as AddressSanitizer must be told of it.
    const void* stack_bottom = nullptr;
    std::size_t stack_size = 0;
};

// Prepares `context` so that the first switch to it calls `entry` on `stack`. `entry` must not return.
void context_init(Context& context, const Stack& stack, void (*entry)());

// Suspends the caller in `from` and resumes `to`, which must be another context.
void context_switch(Context& from, Context& to);

// As `context_switch`, for a caller that will never be resumed.
[[noreturn]] void context_leave(Context& from, Context& to);

} // namespace kelo
