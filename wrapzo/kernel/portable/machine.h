// What follows from the system's answers about itself: its name, its processor features, the scale of its clock.
#pragma once

#include <cstdint>
#include <optional>

namespace wrapzo {

enum class Platform { other, windows_9x, windows_nt };

struct SystemVersion {
    Platform platform;
    std::uint32_t major;
    std::uint32_t minor;
    const char* service_text;
};

// The name of that Windows, or null for an unknown one.
const char* system_name(const SystemVersion& version);

// The rules of BvOSVersionOK.
bool satisfies(const SystemVersion& version, int kind);

struct ProcessorReport {
    std::uint32_t type;     // 486 or 586, as the system says
    std::uint32_t features; // EDX of identification function 1; 0 when that cannot be asked
    bool system_runs_sse;
    bool system_runs_sse2;
};

// The word of BvGetCPUSupport.
std::uint32_t feature_word(const ProcessorReport& report);

// Turns differences of a performance counter into times, which wrap at 32 bits.
class CounterScale {
public:
    // Nothing for a counter that is too slow to tell microseconds.
    static std::optional<CounterScale> of(std::uint64_t frequency);

    std::uint32_t milliseconds(std::uint64_t counts) const;
    std::uint32_t microseconds(std::uint64_t counts) const;

private:
    explicit CounterScale(std::uint64_t frequency) : frequency_(frequency) {}

    std::uint64_t frequency_;
};

} // namespace wrapzo
