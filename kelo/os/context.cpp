#include "os/context.h"

#include "os/machine/registers.h"

#include <cstdint>
#include <cstdlib>
#include <sys/mman.h>
#include <unistd.h>
#include <vector>

// The sanitizers' interface. Each of these is null unless they are linked in.
extern "C" {
[[gnu::weak]] void __sanitizer_start_switch_fiber(void** fake_stack, const void* bottom, std::size_t size);
[[gnu::weak]] void __sanitizer_finish_switch_fiber(void* fake_stack, const void** old_bottom, std::size_t* old_size);
[[gnu::weak]] void __asan_unpoison_memory_region(const volatile void* start, std::size_t size);
[[gnu::weak]] void __lsan_register_root_region(const void* start, std::size_t size);
}

namespace kelo {
namespace {

Context* leaving = nullptr;
Context* arriving = nullptr;

bool sanitized()
{
    return __sanitizer_start_switch_fiber != nullptr;
}

std::size_t page_size()
{
    return static_cast<std::size_t>(getpagesize());
}

std::size_t stack_size()
{
    constexpr std::size_t plain_size = 128 * 1024;
    constexpr std::size_t red_zone_factor = 4;
    return sanitized() ? plain_size * red_zone_factor : plain_size;
}

// A null `fake_stack` tells the sanitizer that the caller will not come back.
void leave(Context& from, Context& to, void** fake_stack)
{
    leaving = &from;
    arriving = &to;
    if (sanitized())
        __sanitizer_start_switch_fiber(fake_stack, to.stack_bottom, to.stack_size);
    kelo_swap_registers(&from.stack_pointer, to.stack_pointer);
}

void arrive(void* fake_stack)
{
    if (sanitized())
        __sanitizer_finish_switch_fiber(fake_stack, &leaving->stack_bottom, &leaving->stack_size);
}

void enter()
{
    arrive(nullptr);
    arriving->entry();
    std::abort();
}

// The bytes below the lowest page that is in memory. The first process's stack is mapped only as far as it has grown,
// and a range with a hole cannot be asked about, so the search skips pages until the rest is whole.
std::size_t untouched_size(const Stack& stack)
{
    std::vector<unsigned char> states(stack.size / page_size());
    std::size_t page = 0;
    while (page < states.size() &&
           mincore(stack.base + page * page_size(), stack.size - page * page_size(), &states[page]) != 0)
        ++page;
    while (page < states.size() && (states[page] & 1) == 0)
        ++page;
    return page * page_size();
}

} // namespace

Stack stack_map()
{
    const std::size_t guard = page_size();
    void* area = mmap(nullptr, guard + stack_size(), PROT_READ | PROT_WRITE,
                      MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE | MAP_STACK, -1, 0);
    if (area == MAP_FAILED || mprotect(area, guard, PROT_NONE) != 0)
        return {};
    const Stack stack{static_cast<std::byte*>(area) + guard, stack_size()};
    if (__lsan_register_root_region)
        __lsan_register_root_region(stack.base, stack.size);
    return stack;
}

Stack stack_of_program()
{
    auto* const frame = static_cast<std::byte*>(__builtin_frame_address(0));
    std::byte* const page_end = frame + page_size() - reinterpret_cast<std::uintptr_t>(frame) % page_size();
    return {page_end - stack_size(), stack_size()};
}

void stack_clear(const Stack& stack)
{
    madvise(stack.base, stack.size, MADV_DONTNEED);
    if (sanitized())
        __asan_unpoison_memory_region(stack.base, stack.size);
}

// Fresh pages hold zeros, so no fill pattern is needed, and pages that were never touched stay untouched.
[[gnu::no_sanitize_address]] std::size_t stack_unused(const Stack& stack)
{
    std::size_t unused = untouched_size(stack);
    while (unused < stack.size && stack.base[unused] == std::byte{})
        ++unused;
    return unused;
}

void context_init(Context& context, const Stack& stack, void (*entry)())
{
    context = {first_registers(stack, enter), entry, stack.base, stack.size};
}

void context_switch(Context& from, Context& to)
{
    void* fake_stack = nullptr;
    leave(from, to, &fake_stack);
    arrive(fake_stack);
}

void context_leave(Context& from, Context& to)
{
    leave(from, to, nullptr);
    std::abort();
}

} // namespace kelo
