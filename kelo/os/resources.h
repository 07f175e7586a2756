// What the machine has to give, and what the node has used of it.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

namespace kelo {

// Free memory in bytes by the "Mem:" line of `source`; 8 MB when there is no such line, as on all current kernels.
std::uint32_t freemem(std::string_view source = "/proc/meminfo");

// The processor clock in Hz that the node reports.
constexpr std::uint32_t cpu_clock()
{
    return 8'000'000;
}

// A limit on the node's use of something; -1 stands for no limit, or one beyond 31 bits.
struct ResourceLimit {
    const char* name;
    std::int32_t current;
    std::int32_t maximum;
};

struct ResourceUse {
    const char* name;
    std::int32_t amount;
};

std::vector<ResourceLimit> resource_limits();
std::vector<ResourceUse> resource_usage();

} // namespace kelo
