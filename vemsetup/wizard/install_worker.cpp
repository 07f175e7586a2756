#include "wizard/install_worker.h"

#include "install/copy_files.h"
#include "install/formats.h"
#include "install/registration.h"
#include "install/shortcuts.h"
#include "payload/plan.h"
#include "wizard/progress_page.h"

#include <algorithm>
#include <array>
#include <utility>

#include <objbase.h>

namespace vemsetup {
namespace {

constexpr std::size_t first_log_capacity = 1024;

HANDLE worker = nullptr;

struct Phase {
    int step;
    ProgressBar bar;
    int (*built_in_work)();
    SetupError built_in_error;
};

int validate()
{
    const auto report = [](auto position, auto total) { SetProgress(ProgressBar::validation, position, total); };
    return validate_payload(installation.payload, installation.directive_group, report) ? result::done : result::error;
}

int link_and_register()
{
    const int links = shortcut_count();
    const int outcome = MakeShortcuts(0, links + registry_steps);
    return outcome == result::done ? WriteRegistry(links, links + registry_steps) : outcome;
}

constexpr std::array phases = {
    Phase{engine_step::validate, ProgressBar::validation, validate, SetupError::corrupt},
    Phase{engine_step::copy, ProgressBar::files, CopyFiles, SetupError::file_io},
    Phase{engine_step::link_and_register, ProgressBar::registration, link_and_register, SetupError::file_io},
};

// False when the phase was aborted, or failed and has told the user.
bool run_phase(const Phase& phase)
{
    int outcome = call_step(phase.step);
    SetupError error = wizard.error_text.empty() ? SetupError::general : SetupError::explained;
    if (outcome == result::by_default) {
        outcome = phase.built_in_work();
        error = phase.built_in_error;
    }
    if (outcome == result::error)
        ShowSetupError(error, wizard.error_text);
    if (outcome == result::error || outcome == result::aborted)
        return false;
    SetProgress(phase.bar, 1, 1);
    return true;
}

bool install()
{
    InstallLog& log = installation.log;
    if (!LogInit(log, first_log_capacity)) {
        ShowSetupError(SetupError::explained, "Could not allocate install log!");
        return false;
    }
    LogLine(log, "VemSetupInstallLog", {"1", "0"});
    LogLine(log, "Name", {installation.product});
    LogLine(log, "Version", {installation.version});
    LogLine(log, "Datestamp", {FormatDateStamp(0)});

    if (!std::ranges::all_of(phases, run_phase))
        return false;
    if (WriteInstallLog(log, installation.log_path))
        return true;
    ShowSetupError(SetupError::general);
    return false;
}

DWORD WINAPI InstallWorkerThread(void*)
{
    SetThreadPriority(GetCurrentThread(), THREAD_PRIORITY_LOWEST);
    wizard.error_text.clear();

    bool installed = false;
    if (FAILED(CoInitialize(nullptr))) {
        ShowSetupError(SetupError::explained, "Could not initialise COM!");
    } else {
        installed = install();
        LogFree(installation.log);
        CoUninitialize();
    }

    if (installed)
        PostMessageA(wizard.window, wizard_message::installed, 0, 0);
    else
        PostButton(Button::exit);
    return 0;
}

} // namespace

bool start_install_worker()
{
    DWORD id = 0;
    worker = CreateThread(nullptr, 0, InstallWorkerThread, nullptr, 0, &id);
    return worker != nullptr;
}

bool install_worker_is_running()
{
    return worker && WaitForSingleObject(worker, 0) == WAIT_TIMEOUT;
}

void end_install_worker()
{
    if (!worker)
        return;
    installation.abort_request = true;
    // The worker may be waiting for this thread to take a message that it has sent.
    while (MsgWaitForMultipleObjects(1, &worker, FALSE, INFINITE, QS_SENDMESSAGE) == WAIT_OBJECT_0 + 1) {
        MSG message;
        PeekMessageA(&message, nullptr, 0, 0, PM_NOREMOVE);
    }
    CloseHandle(std::exchange(worker, nullptr));
}

} // namespace vemsetup
