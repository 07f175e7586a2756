// What BvKernel_Initialize records for the whole kernel.
#pragma once

#include "wrapzo/api.h"

namespace wrapzo {

struct KernelState {
    HINSTANCE instance = nullptr; // holds the kernel's resources
    HINSTANCE program = nullptr;
    HWND splash = nullptr;
    HBVLANG language = nullptr; // carries the kernel's strings
};

const KernelState& kernel_state();

} // namespace wrapzo
