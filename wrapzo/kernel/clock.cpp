#include "kernel/clock.h"

#include "kernel/portable/machine.h"
#include "wrapzo/system.h"

#include <utility>

namespace wrapzo {
namespace {

// Without a scale, readings are the system's millisecond tick count.
std::optional<CounterScale> counter;
ULONGLONG start_reading;

ULONGLONG reading()
{
    LARGE_INTEGER count;
    return counter && QueryPerformanceCounter(&count) ? count.QuadPart : GetTickCount();
}

// The counts since `state`, which moves on to now.
ULONGLONG lap(ULONGLONG& state)
{
    const ULONGLONG now = reading();
    return now - std::exchange(state, now);
}

DWORD milliseconds(ULONGLONG counts)
{
    return counter ? counter->milliseconds(counts) : static_cast<DWORD>(counts);
}

DWORD microseconds(ULONGLONG counts)
{
    return counter ? counter->microseconds(counts) : static_cast<DWORD>(counts) * 1000;
}

} // namespace

void start_clock()
{
    LARGE_INTEGER frequency;
    if (!counter && QueryPerformanceFrequency(&frequency))
        counter = CounterScale::of(frequency.QuadPart);
    start_reading = reading();
}

} // namespace wrapzo

using namespace wrapzo;

DWORD WINAPI BvGetMillisec(void)
{
    return BvGetMillisecEx(&start_reading);
}

DWORD WINAPI BvGetMicrosec(void)
{
    return BvGetMicrosecEx(&start_reading);
}

DWORD WINAPI BvGetMillisecEx(const ULONGLONG* state)
{
    return milliseconds(reading() - *state);
}

DWORD WINAPI BvGetMicrosecEx(const ULONGLONG* state)
{
    return microseconds(reading() - *state);
}

DWORD WINAPI BvDeltaMillisecEx(ULONGLONG* state)
{
    return milliseconds(lap(*state));
}

DWORD WINAPI BvDeltaMicrosecEx(ULONGLONG* state)
{
    return microseconds(lap(*state));
}

HRESULT WINAPI BvTimer_LateInitialize(void)
{
    return S_OK;
}
