// What the message boxes share, and the way in for texts that must not be formatted again.
#pragma once

#include "wrapzo/messages.h"

#include <span>

namespace wrapzo {

constexpr int message_chars = 2048;

struct BoxRequest {
    UINT type;
    const char* text;
    const char* details = nullptr;
    const char* check_text = nullptr;
    int* check_state = nullptr;

    bool has_details() const { return (type & BV_MB_DETAILS) == BV_MB_DETAILS; }
    bool has_check_box() const { return type & BV_MB_CHECKBOX; }
};

// BvMsgBox_CustomEx with the text as it stands.
int show_custom_box(HWND owner, const BoxRequest& request);

// The answers of a type's buttons from left to right; just OK for an unknown set.
std::span<const int> answers_of(UINT type);

// The position among them that the type names as the default; it may lie beyond them.
constexpr std::size_t default_position(UINT type)
{
    return (type & MB_DEFMASK) / MB_DEFBUTTON2;
}

// Runs the kernel's own dialog, whatever the hook would say. 0 when it cannot be shown.
int run_custom_box(HINSTANCE instance, HWND owner, const char* caption, const BoxRequest& request);

} // namespace wrapzo
