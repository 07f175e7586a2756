#include "kernel/system.h"

#include "kernel/handles.h"
#include "kernel/portable/machine.h"
#include "kernel/portable/text_sink.h"
#include "wrapzo/monitors.h"
#include "wrapzo/system.h"

#include <atomic>
#include <cpuid.h>

namespace wrapzo {
namespace {

constexpr int high_color_bits = 16;

enum class Answer { unknown, no, yes };

std::atomic<Answer> screen_is_high_color;
std::atomic<Answer> monitors_are_high_color;

bool remembered(std::atomic<Answer>& cache, bool (*ask)())
{
    Answer answer = cache;
    if (answer == Answer::unknown)
        cache = answer = ask() ? Answer::yes : Answer::no;
    return answer == Answer::yes;
}

OSVERSIONINFOA read_version()
{
    OSVERSIONINFOA info = {sizeof info};
    GetVersionExA(&info);
    return info;
}

SystemVersion running_version()
{
    static const OSVERSIONINFOA info = read_version();
    Platform platform = Platform::other;
    if (info.dwPlatformId == VER_PLATFORM_WIN32_WINDOWS)
        platform = Platform::windows_9x;
    else if (info.dwPlatformId == VER_PLATFORM_WIN32_NT)
        platform = Platform::windows_nt;
    return {platform, info.dwMajorVersion, info.dwMinorVersion, info.szCSDVersion};
}

bool has_high_color(HDC dc)
{
    return GetDeviceCaps(dc, BITSPIXEL) * GetDeviceCaps(dc, PLANES) >= high_color_bits;
}

BOOL CALLBACK check_monitor(HMONITOR monitor, HDC, RECT*, LPARAM all_high_color)
{
    MONITORINFOEXA info = {{sizeof info}};
    if (!BvMonitor_GetMonitorInfo(monitor, &info))
        return TRUE;
    const MemoryDc dc(CreateDCA(info.szDevice, nullptr, nullptr, nullptr));
    if (dc && !has_high_color(dc.get()))
        *reinterpret_cast<bool*>(all_high_color) = false;
    return TRUE;
}

bool ask_all_monitors()
{
    bool all_high_color = true;
    BvMonitor_EnumDisplayMonitors(nullptr, nullptr, check_monitor, reinterpret_cast<LPARAM>(&all_high_color));
    return all_high_color;
}

ProcessorReport ask_processor()
{
    SYSTEM_INFO info;
    GetSystemInfo(&info);
    unsigned ignored = 0;
    unsigned features = 0;
    // __get_cpuid itself makes sure that the instruction exists and that it knows the function.
    if (BvIsWin95() || info.dwProcessorType == PROCESSOR_INTEL_PENTIUM)
        __get_cpuid(1, &ignored, &ignored, &ignored, &features);
    return {info.dwProcessorType, features, IsProcessorFeaturePresent(PF_XMMI_INSTRUCTIONS_AVAILABLE) != FALSE,
            IsProcessorFeaturePresent(PF_XMMI64_INSTRUCTIONS_AVAILABLE) != FALSE};
}

} // namespace

void forget_color_depths()
{
    screen_is_high_color = Answer::unknown;
    monitors_are_high_color = Answer::unknown;
}

} // namespace wrapzo

using namespace wrapzo;

BOOL WINAPI BvIsWin95(void)
{
    return running_version().platform == Platform::windows_9x;
}

BOOL WINAPI BvGetOS(LPSTR out, int out_chars)
{
    const char* const name = system_name(running_version());
    copy_text(out, out_chars, name ? name : "Unknown");
    return name != nullptr;
}

BOOL WINAPI BvOSVersionOK(int kind)
{
    return satisfies(running_version(), kind);
}

BOOL WINAPI BvIsHighColor(void)
{
    return remembered(screen_is_high_color, [] { return has_high_color(ScreenDc()); });
}

BOOL WINAPI BvIsAllMonitorsHighColor(void)
{
    return remembered(monitors_are_high_color, ask_all_monitors);
}

DWORD WINAPI BvGetCPUSupport(DWORD mask)
{
    static const DWORD features = feature_word(ask_processor());
    return mask == 0 ? features : features & mask;
}
