// The utility kernel: its start and end, and all of its other headers.
#pragma once

#include "wrapzo/api.h"
#include "wrapzo/debug.h"
#include "wrapzo/dialogs.h"
#include "wrapzo/drawing.h"
#include "wrapzo/errors.h"
#include "wrapzo/file_dialogs.h"
#include "wrapzo/file_properties.h"
#include "wrapzo/files.h"
#include "wrapzo/format.h"
#include "wrapzo/help.h"
#include "wrapzo/language.h"
#include "wrapzo/list.h"
#include "wrapzo/messages.h"
#include "wrapzo/metrics.h"
#include "wrapzo/monitors.h"
#include "wrapzo/numbers.h"
#include "wrapzo/paths.h"
#include "wrapzo/placement.h"
#include "wrapzo/positions.h"
#include "wrapzo/registry.h"
#include "wrapzo/resources.h"
#include "wrapzo/system.h"
#include "wrapzo/timecode.h"

BV_BEGIN_DECLS

// Brings the kernel up; call it once, before any other kernel function. `instance` is the module that the kernel
// takes its own resources from. FALSE when memory ran out; the kernel's texts are then missing.
BOOL WINAPI BvKernel_Initialize(HINSTANCE instance);

// Takes the kernel down and frees all that it has cached. Always TRUE.
BOOL WINAPI BvKernel_Terminate(HINSTANCE instance);

// Records the application's splash window and returns it.
HWND WINAPI BvKernel_SetSplash(HWND window);

// Pass the main window's messages here: WM_SYSCOLORCHANGE and WM_DISPLAYCHANGE refresh what the kernel has cached
// and give 0. Any other message number is returned as it is.
LRESULT WINAPI BvKernel_UserPrefChanges(HWND window, UINT message, WPARAM wparam, LPARAM lparam);

BV_END_DECLS
