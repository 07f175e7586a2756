// For every other processor: the C library's contexts, which cost a system call for each switch.
#include "os/machine/registers.h"

#include <new>
#include <ucontext.h>

namespace kelo {

void* first_registers(const Stack& stack, void (*entry)())
{
    const std::size_t usable = stack.size - sizeof(ucontext_t);
    auto* registers = new (stack.base + usable) ucontext_t{};
    getcontext(registers);
    registers->uc_stack = {.ss_sp = stack.base, .ss_size = usable};
    makecontext(registers, entry, 0);
    return registers;
}

extern "C" void kelo_swap_registers(void** suspended, void* resumed)
{
    ucontext_t registers;
    *suspended = &registers;
    swapcontext(&registers, static_cast<ucontext_t*>(resumed));
}

} // namespace kelo
