#include "kernel/startup.h"

#include "kernel/clock.h"
#include "kernel/colors.h"
#include "kernel/cursors.h"
#include "kernel/fonts.h"
#include "kernel/kernel_strings.h"
#include "kernel/monitors.h"
#include "kernel/system.h"
#include "kernel/tokens.h"
#include "wrapzo/kernel.h"
#include "wrapzo/language.h"
#include "wrapzo/system.h"

#include <utility>

namespace wrapzo {
namespace {

KernelState state;

bool start_texts()
{
    if (!create_token_list() || FAILED(BvLang_Open(&state.language, state.instance, 0, 0)))
        return false;
    add_kernel_strings(state.language);
    BvLang_GetInternationals(nullptr, 0);
    return true;
}

} // namespace

const KernelState& kernel_state()
{
    return state;
}

} // namespace wrapzo

using namespace wrapzo;

BOOL WINAPI BvKernel_Initialize(HINSTANCE instance)
{
    start_clock();
    state = {instance, GetModuleHandleA(nullptr)};
    BvIsWin95();
    BvGetCPUSupport(0);
    find_monitor_functions(GetModuleHandleA("USER32"));
    reset_colors();
    const bool started = start_texts();
    BvTimer_LateInitialize();
    return started;
}

BOOL WINAPI BvKernel_Terminate(HINSTANCE)
{
    BvLang_Close(std::exchange(state.language, nullptr));
    destroy_token_list();
    delete_brushes_and_pens();
    delete_fonts();
    destroy_cursors();
    state.instance = nullptr;
    return TRUE;
}

HWND WINAPI BvKernel_SetSplash(HWND window)
{
    return state.splash = window;
}

LRESULT WINAPI BvKernel_UserPrefChanges(HWND, UINT message, WPARAM, LPARAM)
{
    if (message != WM_SYSCOLORCHANGE && message != WM_DISPLAYCHANGE)
        return message;
    forget_color_depths();
    if (message == WM_SYSCOLORCHANGE) {
        delete_brushes_and_pens();
        reset_colors();
    }
    return 0;
}
