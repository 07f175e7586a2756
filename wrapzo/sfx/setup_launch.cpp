#include "sfx/setup_launch.h"

#include "archive/names.h"
#include "kernel/format.h"
#include "sfx/resource_ids.h"
#include "wrapzo/format.h"
#include "wrapzo/messages.h"

#include <shellapi.h>

namespace wrapzo {
namespace {

constexpr const char* package_token = "Wrapzoage";
constexpr int command_line_chars = 32768;

std::string short_form(const std::string& path)
{
    char form[MAX_PATH];
    const DWORD length = GetShortPathNameA(path.c_str(), form, sizeof form);
    return length > 0 && length < sizeof form ? form : path;
}

std::string setup_parameters(const Extractor& extractor)
{
    BvPrintF_AddToken(package_token, short_form(extractor.package_path).c_str());
    FixedText<command_line_chars> parameters;
    if (*extractor.settings.SetupAppParams != '\0')
        expand_text(parameters, extractor.settings.SetupAppParams);
    else
        parameters.append(extractor.text(IDS_DEFAULT_PARAMETERS));
    BvPrintF_DeleteToken(package_token);
    return parameters.c_str();
}

UINT reason_for(DWORD error)
{
    switch (error) {
    case ERROR_FILE_NOT_FOUND:
        return IDS_FILE_NOT_FOUND;
    case ERROR_PATH_NOT_FOUND:
        return IDS_PATH_NOT_FOUND;
    case ERROR_ACCESS_DENIED:
        return IDS_ACCESS_DENIED;
    case ERROR_NOT_ENOUGH_MEMORY:
        return IDS_OUT_OF_MEMORY;
    case ERROR_SHARING_VIOLATION:
        return IDS_SHARING_VIOLATION;
    default:
        return IDS_UNKNOWN_REASON;
    }
}

} // namespace

Outcome launch_setup(const Extractor& extractor)
{
    const std::string file = as_folder(extractor.destination) + extractor.settings.SetupApp;
    const std::string parameters = setup_parameters(extractor);
    SHELLEXECUTEINFOA launch{.cbSize = sizeof launch,
                             .fMask = SEE_MASK_NOCLOSEPROCESS | SEE_MASK_FLAG_NO_UI,
                             .lpFile = file.c_str(),
                             .lpParameters = parameters.c_str(),
                             .nShow = SW_SHOW};
    if (!ShellExecuteExA(&launch)) {
        const DWORD error = GetLastError();
        const std::string reason = extractor.text(reason_for(error), error);
        BvMessageBox(BV_NO_OWNER, extractor.text(IDS_LAUNCH_FAILED, file.c_str(), reason.c_str()).c_str(),
                     extractor.text(IDS_LAUNCH_CAPTION).c_str(), MB_ICONEXCLAMATION);
        return Outcome::failed;
    }
    if (const Owned<HANDLE, CloseHandle> process{launch.hProcess})
        WaitForSingleObject(process.get(), INFINITE);
    return Outcome::done;
}

} // namespace wrapzo
