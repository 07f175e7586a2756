// Facts about the machine, and its clocks.
#pragma once

#include "wrapzo/api.h"

BV_BEGIN_DECLS

// Whether the platform is Windows 95, 98 or Me.
BOOL WINAPI BvIsWin95(void);

// Writes the name of the running Windows. FALSE with "Unknown" for any after major version 5.
BOOL WINAPI BvGetOS(LPSTR out, int out_chars);

#define BV_OS_WINDOWS_95 0
#define BV_OS_WINDOWS_98 1
#define BV_OS_WINDOWS_98_SP1 2
#define BV_OS_WINDOWS_NT4 4
#define BV_OS_WINDOWS_2000 5
#define BV_OS_WINDOWS_XP 6

// Whether the running system is of that platform and at least that version.
BOOL WINAPI BvOSVersionOK(int kind);

// Whether the screen, or every monitor, has at least 16 bits a pixel.
BOOL WINAPI BvIsHighColor(void);
BOOL WINAPI BvIsAllMonitorsHighColor(void);

#define BV_CPU_LEVEL 0x00F // 0 unknown, 1 486, 2 Pentium, 3 conditional moves, 4 MMX, 5 SSE, 6 SSE2
#define BV_CPU_MMX 0x010
#define BV_CPU_SSE 0x020
#define BV_CPU_SSE2 0x040
#define BV_CPU_CMOV 0x100
#define BV_CPU_FCMOV 0x200
#define BV_CPU_TSC 0x400

// The usable processor features among `mask` (0: all).
DWORD WINAPI BvGetCPUSupport(DWORD mask);

// Time since BvKernel_Initialize. Like all the clock results, these wrap at 32 bits.
DWORD WINAPI BvGetMillisec(void);
DWORD WINAPI BvGetMicrosec(void);

// Time since the reading in `state`.
DWORD WINAPI BvGetMillisecEx(const ULONGLONG* state);
DWORD WINAPI BvGetMicrosecEx(const ULONGLONG* state);

// The same, and `state` receives the current reading. A first call, its result ignored, starts a new state.
DWORD WINAPI BvDeltaMillisecEx(ULONGLONG* state);
DWORD WINAPI BvDeltaMicrosecEx(ULONGLONG* state);

// The last step of BvKernel_Initialize; the clock stays as it was chosen.
HRESULT WINAPI BvTimer_LateInitialize(void);

BV_END_DECLS
