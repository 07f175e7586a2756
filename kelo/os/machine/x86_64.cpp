#include "os/machine/registers.h"

#include <array>
#include <cstdint>
#include <new>

asm(R"(
    .pushsection .text
    .globl kelo_swap_registers
    .type kelo_swap_registers, @function
kelo_swap_registers:
    .irp register, rbp, rbx, r12, r13, r14, r15
    push %\register
    .endr
    mov %rsp, (%rdi)
    mov %rsi, %rsp
    .irp register, r15, r14, r13, r12, rbx, rbp
    pop %\register
    .endr
    ret
    .size kelo_swap_registers, . - kelo_swap_registers
    .popsection
)");

namespace kelo {

void* first_registers(const Stack& stack, void (*entry)())
{
    struct Frame {
        std::array<std::uint64_t, 6> callee_saved;
        void (*resume)();
        void* return_address; // aligns the stack as after a call, and ends a backtrace
    };
    return new (stack.base + stack.size - sizeof(Frame)) Frame{.resume = entry};
}

} // namespace kelo
