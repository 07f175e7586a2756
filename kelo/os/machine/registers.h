// The part of a context switch that depends on the processor. The build takes one of the sources beside this header.
#pragma once

#include "os/context.h"

namespace kelo {

// Lays out, at the top of `stack`, saved registers from which `kelo_swap_registers` will enter `entry`.
void* first_registers(const Stack& stack, void (*entry)());

// Saves the caller's registers on its stack, stores their place in `*suspended`, and goes on from those at `resumed`.
extern "C" void kelo_swap_registers(void** suspended, void* resumed);

} // namespace kelo
