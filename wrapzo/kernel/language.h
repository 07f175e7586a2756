// The inside of a language handle.
#pragma once

#include "kernel/handles.h"
#include "wrapzo/language.h"
#include "wrapzo/list.h"

#include <span>
#include <string_view>

struct BVLANG {
    HINSTANCE program = nullptr;
    HMODULE satellite = nullptr;
    bool owns_satellite = false;
    bool satellite_enabled = false;
    LCID lcid = 0;

    wrapzo::Lock lock; // guards what follows
    wrapzo::Block<char> scratch;
    int scratch_bytes = 0;
    int scratch_offset = 0;
    HBVLIST tables = nullptr;
};

namespace wrapzo {

// A null handle has neither module.
HINSTANCE program_module(HBVLANG language);

// The satellite module if it is loaded and enabled.
HMODULE active_satellite(HBVLANG language);

// A resource of that module in the handle's language, or null.
HRSRC find_in_satellite(HBVLANG language, const char* name, const char* type);

// The bytes of that resource; none when it does not exist.
std::span<const BYTE> satellite_bytes(HBVLANG language, const char* name, const char* type);

// Texts of a satellite may begin with a marker that is not to be shown.
constexpr std::string_view without_marker(std::string_view text)
{
    constexpr std::string_view marker = "^*";
    return text.starts_with(marker) ? text.substr(marker.size()) : text;
}

} // namespace wrapzo
