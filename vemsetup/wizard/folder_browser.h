// A dialog for choosing, and if need be creating, a folder.
#pragma once

#include <string>

#include <windows.h>

namespace vemsetup {

// The part of the file system that is on offer, and how its paths are shown.
struct FolderView {
    std::string root;   // ends in "\"; empty for all drives
    std::string prefix; // stands for the root
    std::string separator;
    std::string title;
    bool show_drives = false;
};

// The prefix and the levels of `path` below the root, joined by the separator.
std::string display_form(const FolderView& view, const std::string& path);

// Lets the user change `path`, which ends in "\" or is empty. False, with `path` unchanged, on Cancel.
bool FolderBrowserDlg(HWND owner, const FolderView& view, std::string& path);

} // namespace vemsetup
