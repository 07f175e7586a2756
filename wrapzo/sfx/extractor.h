// What the parts of the extractor share: the running package, its texts, and the folder that it unpacks into.
#pragma once

#include "sfx/banner.h"
#include "sfx/package_settings.h"

#include <optional>
#include <string>

namespace wrapzo {

// How a stage has ended. One that fails shows its own message.
enum class Outcome { done, cancelled, failed };

struct Extractor {
    HBVLANG language = nullptr;
    std::string package_path;
    int longest_entry_name = 0;
    PackageSettings settings;
    Banner banner;
    std::string destination;
    std::string first_created_folder; // the outermost level of the destination that this run has made
    std::optional<POINT> page_position;

    // A string resource with its tokens expanded and its conversions filled in. Any thread may ask.
    std::string text(UINT id, ...) const;

    // Shows such a text as a warning; `detail` is for its "%s".
    void warn(HWND owner, UINT id, const std::string& detail = "") const;
};

} // namespace wrapzo
