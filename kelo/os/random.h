// Numbers that an outsider cannot predict.
#pragma once

#include <cstdint>

namespace kelo {

// 32 bits from the system's random source.
std::uint32_t os_random();

} // namespace kelo
