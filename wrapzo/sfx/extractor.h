// What the parts of the extractor share: the running package, its texts, and the folder that it unpacks into.
#pragma once

#include "kernel/portable/formatter.h"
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

    // A string resource with its tokens expanded and its conversions filled in from `values`. A conversion that they do
    // not serve, as a translation may hold, is copied (see BoundArguments). Any thread may ask.
    template <typename... Values>
    std::string text(UINT id, const Values&... values) const
    {
        BoundArguments arguments(values...);
        return text_with(id, arguments);
    }

    // Shows such a text as a warning; `detail` is for its "%s".
    void warn(HWND owner, UINT id, const std::string& detail = "") const;

private:
    std::string text_with(UINT id, FormatArguments& arguments) const;
};

} // namespace wrapzo
