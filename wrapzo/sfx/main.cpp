// wrapzo.exe as a program: the extractor of the package that its own file is.
#include "archive/names.h"
#include "kernel/files.h"
#include "kernel/format.h"
#include "sfx/arguments.h"
#include "sfx/control_folder.h"
#include "sfx/destination.h"
#include "sfx/resource_ids.h"
#include "sfx/setup_launch.h"
#include "sfx/wizard.h"
#include "wrapzo/archive.h"
#include "wrapzo/kernel.h"

#include <algorithm>
#include <cstring>

namespace wrapzo {
namespace {

constexpr const char* program_name = "Brevant Self Extractor";
constexpr LCID extractor_locale = 2;

void name_application(const char* name, const char* title)
{
    BvPrintF_AddToken("AppName", name);
    BvPrintF_AddToken("AppName.Title", title);
}

void define_windows_drive()
{
    char windows[MAX_PATH] = "";
    GetWindowsDirectoryA(windows, sizeof windows);
    BvPrintF_AddToken("WindowsDrive", root_of(windows).c_str());
}

void measure_package(Extractor& extractor)
{
    char text[MAX_PATH];
    BvGetModuleFileName(nullptr, text, sizeof text);
    extractor.package_path = text;
    CArchive2 package;
    package.Open(text, BV_ARCHIVE_READ, nullptr);
    for (int index = 0; package.GetEntryName(index, text, sizeof text); ++index)
        extractor.longest_entry_name = std::max<int>(extractor.longest_entry_name, std::strlen(text));
    package.Close();
}

// A folder given on the command line only holds the setup program, which is started from it. A folder that the
// destination page offers is checked there, where the user can name a shorter one.
bool choose_destination(Extractor& extractor, const ExtractorOptions& options)
{
    const PackageSettings& settings = extractor.settings;
    Path destination;
    if (options.run_folder)
        destination.append(*options.run_folder);
    else if (*settings.DefaultTarget != '\0')
        expand_text(destination, settings.DefaultTarget);
    else
        destination.append(extractor.text(IDS_DEFAULT_TARGET));
    extractor.destination = destination.c_str();
    if (!options.run_folder && !settings.ExtractToTemp)
        return true;
    const bool fits = options.run_folder || (!settings.is_default_target_cut && fits_in_a_path(extractor));
    if (destination.was_cut() || !fits) {
        extractor.warn(BV_NO_OWNER, IDS_PATH_TOO_LONG);
        return false;
    }
    return true;
}

// Takes the settings and the banner from the control archive.
bool prepare(Extractor& extractor, const ExtractorOptions& options, ControlFolder& control)
{
    if (!control.create(extractor) || !control.unpack(extractor))
        return false;
    PackageSettings& settings = extractor.settings;
    settings.LoadSave(control.file("sfxinst.ini").c_str(), FALSE);
    name_application(settings.Name, settings.Title);
    define_windows_drive();
    if (!choose_destination(extractor, options))
        return false;
    if (!extractor.banner.load(extractor.language, *settings.Banner != '\0' ? control.file(settings.Banner) : "")) {
        extractor.warn(BV_NO_OWNER, IDS_NO_BANNER);
        return false;
    }
    // Otherwise the setup program may still want to read the control files.
    if (!settings.ExtractToTemp)
        control.remove();
    return true;
}

Outcome run_wizard(Extractor& extractor)
{
    const Outcome outcome = extractor.settings.ExtractToTemp ? Outcome::done : run_destination_page(extractor);
    return outcome == Outcome::done ? run_progress_page(extractor) : outcome;
}

Outcome run_package(HBVLANG language, const char* arguments)
{
    const INITCOMMONCONTROLSEX controls{sizeof controls, ICC_PROGRESS_CLASS};
    InitCommonControlsEx(&controls);
    Extractor extractor{.language = language};
    measure_package(extractor);

    ExtractorOptions options;
    if (const Outcome outcome = read_arguments(extractor, arguments, options); outcome != Outcome::done)
        return outcome;
    ControlFolder control;
    if (!prepare(extractor, options, control))
        return Outcome::failed;
    const Outcome outcome = options.run_folder ? Outcome::done : run_wizard(extractor);
    return outcome == Outcome::done && !options.no_setup ? launch_setup(extractor) : outcome;
}

// The exit code is 0 after success, the help box or the user's own cancel, and 1 after any failure.
int ExtractorWinMain(HINSTANCE instance, HINSTANCE, const char* arguments, int)
{
    BvKernel_Initialize(instance);
    BvMsgBoxSetAppData(instance, nullptr, program_name);
    name_application(program_name, program_name);
    HBVLANG language = nullptr;
    Outcome outcome = Outcome::failed;
    if (SUCCEEDED(BvLang_Open(&language, instance, extractor_locale, 0)))
        outcome = run_package(language, arguments);
    else
        BvMessageBox(BV_NO_OWNER, "Fatal Error!\nCould not load language strings.", program_name,
                     MB_ICONSTOP | MB_TOPMOST);
    BvLang_Close(language);
    BvKernel_Terminate(instance);
    return outcome == Outcome::failed ? EXIT_FAILURE : EXIT_SUCCESS;
}

} // namespace
} // namespace wrapzo

int WINAPI WinMain(HINSTANCE instance, HINSTANCE previous, LPSTR arguments, int show)
{
    return wrapzo::ExtractorWinMain(instance, previous, arguments, show);
}
