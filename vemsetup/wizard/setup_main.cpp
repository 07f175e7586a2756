#include "wizard/setup_main.h"

#include "install/file_system.h"
#include "wizard/backdrop.h"
#include "wizard/main_window.h"

#include <shellapi.h>
#include <shlobj.h>

namespace vemsetup {
namespace {

int fail(const char* text)
{
    show_box(nullptr, text, MB_ICONERROR);
    return EXIT_FAILURE;
}

void survey_system()
{
    installation.os_version = running_windows();
    installation.os_type = GetOsType(installation.os_version);
    const bool for_all_users = is_nt_family(installation.os_type);
    installation.install_folder = windows_folder();
    installation.programs_folder = special_folder(for_all_users ? CSIDL_COMMON_PROGRAMS : CSIDL_PROGRAMS);
    installation.group_folder = installation.programs_folder;
    installation.desktop_folder =
        special_folder(for_all_users ? CSIDL_COMMON_DESKTOPDIRECTORY : CSIDL_DESKTOPDIRECTORY);
}

bool load_payload(HINSTANCE instance)
{
    const HRSRC resource = FindResourceA(instance, MAKEINTRESOURCEA(wizard.payload_id), "VSP");
    const void* bytes = resource ? LockResource(LoadResource(instance, resource)) : nullptr;
    if (!bytes)
        return false;
    auto payload = PayloadLoad({static_cast<const std::uint8_t*>(bytes), SizeofResource(instance, resource)});
    if (payload)
        installation.payload = std::move(*payload);
    return payload.has_value();
}

std::optional<int> run_wizard(HINSTANCE instance)
{
    survey_system();
    if (call_step(engine_step::before_payload) != result::done || (wizard.payload_id != 0 && !load_payload(instance)))
        return std::nullopt;
    const bool ready = call_step(engine_step::initialise) == result::done;
    const auto exit_code = ready ? run_main_window(instance) : std::nullopt;
    free_backdrop();
    call_step(engine_step::shut_down);
    return exit_code;
}

} // namespace

int SetupWinMain(HINSTANCE instance, StepHandler handler)
{
    wizard.handler = handler;
    if (FAILED(CoInitialize(nullptr)))
        return fail("Could not initialize COM!");
    IMalloc* allocator = nullptr;
    if (FAILED(SHGetMalloc(&allocator))) {
        CoUninitialize();
        return fail("Could not allocate shell's IMalloc interface!");
    }

    const auto exit_code = run_wizard(instance);
    allocator->Release();
    CoUninitialize();
    if (!exit_code)
        return fail("VemSetup failed!");
    carry_out(wizard.at_exit);
    return *exit_code;
}

void restart_computer()
{
    ExitWindowsEx(EWX_REBOOT, 0);
}

void carry_out(const ExitRequest& request, void (*restart)())
{
    if (request.restart)
        restart();
    else if (!request.program.empty())
        ShellExecuteA(nullptr, nullptr, request.program.c_str(), request.arguments.c_str(), nullptr, SW_SHOWNORMAL);
}

} // namespace vemsetup
