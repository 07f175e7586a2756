// What the kernel's own windows share.
#pragma once

#include "wrapzo/placement.h"

namespace wrapzo {

// Whether a window is of this class.
bool has_class(HWND window, const char* class_name);

// SendMessageA for a message whose second parameter is an address.
inline LRESULT send_message(HWND window, UINT message, WPARAM wparam, const void* address)
{
    return SendMessageA(window, message, wparam, reinterpret_cast<LPARAM>(address));
}

// Puts a dialog where the kernel shows all of its own: over its owner, a third of the way down.
inline void center_on_owner(HWND dialog)
{
    BvWndCenter(dialog, nullptr, nullptr, BV_CENTER_ON_PARENT | BV_CENTER_UPPER_THIRD);
}

// The record that a dialog procedure keeps in its window.
template <typename State>
State* window_state(HWND window)
{
    return reinterpret_cast<State*>(GetWindowLongPtrA(window, GWLP_USERDATA));
}

} // namespace wrapzo
