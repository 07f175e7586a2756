#include "install/shortcuts.h"

#include "install/copy_files.h"
#include "install/file_system.h"
#include "payload/names.h"
#include "payload/plan.h"

#include <shlobj.h>
#include <wrl/client.h>

namespace vemsetup {
namespace {

using Microsoft::WRL::ComPtr;

std::vector<int> shortcut_entries()
{
    return entries_named_by(installation.payload, installation.directive_group, "?MakeLinks");
}

bool save_link(const std::string& path, const std::string& target, const std::string& arguments)
{
    ComPtr<IShellLinkA> link;
    ComPtr<IPersistFile> file;
    wchar_t wide_path[MAX_PATH];
    if (FAILED(CoCreateInstance(CLSID_ShellLink, nullptr, CLSCTX_INPROC_SERVER, IID_PPV_ARGS(link.GetAddressOf()))) ||
        FAILED(link->SetPath(target.c_str())) || FAILED(link->SetArguments(arguments.c_str())) ||
        FAILED(link->SetShowCmd(SW_SHOW)) || FAILED(link.As(&file)) ||
        MultiByteToWideChar(CP_ACP, 0, path.c_str(), -1, wide_path, MAX_PATH) == 0)
        return false;
    SetFileAttributesA(path.c_str(), FILE_ATTRIBUTE_NORMAL);
    return SUCCEEDED(file->Save(wide_path, TRUE));
}

} // namespace

int shortcut_count()
{
    return static_cast<int>(shortcut_entries().size());
}

int MakeShortcuts(int base, int total)
{
    for (const int index : shortcut_entries()) {
        if (!MakeShortcut(index))
            return result::error;
        if (!report_progress(ProgressBar::registration, ++base, total))
            return result::aborted;
    }
    return result::done;
}

bool MakeShortcut(int index)
{
    const auto link = read_shortcut(installation.payload, index);
    if (!link)
        return false;
    const std::string& folder =
        link->place == LinkPlace::desktop ? installation.desktop_folder : installation.group_folder;
    return CreateShellLink(folder + link->name + ".lnk", installation.install_folder + link->target, link->arguments);
}

bool CreateShellLink(const std::string& path, const std::string& target, const std::string& arguments, WriteFlags flags)
{
    if (!fits_path_limit(path) || !fits_path_limit(target) || !CreateFolderPath(folder_part(path)) ||
        !save_link(path, target, arguments))
        return false;
    log_change(flags, "WL", {path, "f"});
    return true;
}

} // namespace vemsetup
