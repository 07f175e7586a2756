#include "kernel/portable/machine.h"

#include "kernel/portable/number_text.h"

#include <string_view>
#include <tuple>

namespace wrapzo {
namespace {

constexpr std::uint64_t million = 1'000'000;

struct Requirement {
    int kind;
    Platform platform;
    std::uint32_t major;
    std::uint32_t minor;
    std::uint32_t service_pack;
};

constexpr Requirement requirements[] = {
    {0, Platform::windows_9x, 4, 0, 0}, {1, Platform::windows_9x, 4, 1, 0}, {2, Platform::windows_9x, 4, 1, 1},
    {4, Platform::windows_nt, 4, 0, 0}, {5, Platform::windows_nt, 5, 0, 0}, {6, Platform::windows_nt, 5, 1, 0},
};

std::uint64_t service_pack(const char* text)
{
    constexpr std::string_view label = "Service Pack";
    return std::string_view(text).starts_with(label) ? parse_unsigned(text + label.size(), {}).value : 0;
}

const char* windows_9x_name(const SystemVersion& version)
{
    if (version.minor >= 90)
        return "Windows Me";
    if (version.minor == 0)
        return "Windows 95";
    return version.service_text[0] != '\0' && version.service_text[1] == 'A' ? "Windows 98 SE" : "Windows 98";
}

} // namespace

const char* system_name(const SystemVersion& version)
{
    if (version.platform == Platform::windows_9x)
        return windows_9x_name(version);
    if (version.platform != Platform::windows_nt || version.major > 5)
        return nullptr;
    if (version.major < 5)
        return "Windows NT";
    return version.minor == 0 ? "Windows 2000" : "Windows XP";
}

bool satisfies(const SystemVersion& version, int kind)
{
    for (const Requirement& required : requirements) {
        if (required.kind == kind)
            return version.platform == required.platform &&
                   std::tuple(version.major, version.minor, service_pack(version.service_text)) >=
                       std::tuple(required.major, required.minor, required.service_pack);
    }
    return version.platform == Platform::windows_9x;
}

std::uint32_t feature_word(const ProcessorReport& report)
{
    const auto reported = [&](int bit) { return (report.features >> bit & 1) != 0; };
    const bool counter = reported(4);
    const bool moves = reported(15);
    const bool float_moves = moves && reported(0);
    const bool mmx = reported(23);
    const bool sse = reported(25) && report.system_runs_sse;
    const bool sse2 = reported(26) && report.system_runs_sse2;

    const bool reaches[] = {true, report.type == 486, report.type == 586, float_moves, float_moves && mmx, sse, sse2};
    std::uint32_t level = std::size(reaches) - 1;
    while (!reaches[level])
        --level;
    return level | mmx << 4 | sse << 5 | sse2 << 6 | moves << 8 | float_moves << 9 | counter << 10;
}

std::optional<CounterScale> CounterScale::of(std::uint64_t frequency)
{
    return frequency < million ? std::nullopt : std::optional(CounterScale(frequency));
}

std::uint32_t CounterScale::milliseconds(std::uint64_t counts) const
{
    return static_cast<std::uint32_t>(counts / (frequency_ / 1000));
}

std::uint32_t CounterScale::microseconds(std::uint64_t counts) const
{
    // Whole counts per microsecond make too many of them in a second unless the frequency is in whole megahertz.
    const std::uint64_t per_microsecond = frequency_ / million;
    const std::uint64_t rough_per_second = frequency_ / per_microsecond;
    const std::uint64_t rough = counts / per_microsecond;
    const std::uint64_t in_last_second = (rough % rough_per_second * million + rough_per_second / 2) / rough_per_second;
    return static_cast<std::uint32_t>(rough / rough_per_second * million + in_last_second);
}

} // namespace wrapzo
