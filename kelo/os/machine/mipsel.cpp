#include "os/machine/registers.h"

#include <array>
#include <cstdint>
#include <new>

// The o32 convention: s0 to s7, gp, fp, ra and the even registers from f20 on survive a call, and a function that is
// entered expects its own address in t9.
asm(R"(
    .pushsection .text
    .globl kelo_swap_registers
    .type kelo_swap_registers, @function
    .set push
    .set reorder
kelo_swap_registers:
    addiu $sp, $sp, -96
    .irp n, 20, 22, 24, 26, 28, 30
    sdc1 $f\n, (\n - 20) * 4($sp)
    .endr
    .irp n, 16, 17, 18, 19, 20, 21, 22, 23
    sw $\n, 48 + (\n - 16) * 4($sp)
    .endr
    sw $gp, 80($sp)
    sw $fp, 84($sp)
    sw $ra, 88($sp)
    sw $sp, 0($a0)
    move $sp, $a1
    .irp n, 20, 22, 24, 26, 28, 30
    ldc1 $f\n, (\n - 20) * 4($sp)
    .endr
    .irp n, 16, 17, 18, 19, 20, 21, 22, 23
    lw $\n, 48 + (\n - 16) * 4($sp)
    .endr
    lw $gp, 80($sp)
    lw $fp, 84($sp)
    lw $ra, 88($sp)
    addiu $sp, $sp, 96
    move $t9, $ra
    jr $ra
    .set pop
    .size kelo_swap_registers, . - kelo_swap_registers
    .popsection
)");

namespace kelo {

void* first_registers(const Stack& stack, void (*entry)())
{
    struct Frame {
        std::array<double, 6> floating_point;
        std::array<std::uint32_t, 10> callee_saved;
        void (*resume)();
        std::uint32_t padding;
        std::array<std::uint32_t, 4> argument_slots; // every caller reserves these
    };
    return new (stack.base + stack.size - sizeof(Frame)) Frame{.resume = entry};
}

} // namespace kelo
