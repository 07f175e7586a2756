#include "install/registration.h"

#include "install/copy_files.h"
#include "install/file_system.h"
#include "install/registry_writer.h"
#include "payload/names.h"

#include <array>

namespace vemsetup {
namespace {

constexpr char uninstaller[] = "VEM_UI.EXE";

std::string windows_key(const char* list, const std::string& name)
{
    return std::string("HKLM\\Software\\Microsoft\\Windows\\CurrentVersion\\") + list + '\\' + name;
}

std::string uninstaller_command(std::initializer_list<std::string> arguments)
{
    std::string command = in_quotes(windows_folder() + uninstaller);
    for (const std::string& argument : arguments)
        command += ' ' + in_quotes(argument);
    return command;
}

bool register_product()
{
    return RegCreateKeyPath("HKLM\\Software\\" + installation.maker + '\\' + installation.product + '\\' +
                            installation.version);
}

bool register_app_path()
{
    const std::string program = main_program_path();
    const std::string key = windows_key("App Paths", name_part(program));
    return RegCreateKeyPath(key, program) && RegWriteValuePath(key + "\\path", folder_part(program));
}

bool register_uninstaller()
{
    const std::string key = windows_key("Uninstall", installation.product);
    return RegCreateKeyPath(key) &&
           RegWriteValuePath(key + "\\DisplayName", installation.product + ' ' + installation.version) &&
           RegWriteValuePath(key + "\\UninstallString", uninstaller_command({installation.log_path}));
}

// All the maker's products share the uninstaller, so it is not logged for removal, and a newer one stays.
bool copy_uninstaller()
{
    const int index = PayloadFind(installation.payload, installation.directive_group, uninstaller);
    return CopyOneFile(index, windows_folder(), {.no_log = true, .never_ask = true}).has_value();
}

} // namespace

int WriteRegistry(int base, int total)
{
    constexpr std::array steps = {register_product, register_app_path, register_uninstaller, copy_uninstaller};
    static_assert(steps.size() == registry_steps);
    for (const auto step : steps) {
        if (!step())
            return result::error;
        if (!report_progress(ProgressBar::registration, ++base, total))
            return result::aborted;
    }
    return result::done;
}

bool WriteRunOnce(const std::optional<std::string>& program, const std::string& arguments,
                  const std::optional<std::string>& description)
{
    const std::string name = description.value_or(installation.product);
    const std::string command =
        uninstaller_command({"/RUN=" + program.value_or(main_program_path()), "/ARG=" + arguments, "/DESC=" + name});
    return RegWriteValuePath(windows_key("RunOnce", name), command, {.no_log = true});
}

std::string main_program_path()
{
    return installation.install_folder + installation.main_program;
}

} // namespace vemsetup
