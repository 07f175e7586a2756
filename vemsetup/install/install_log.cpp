#include "install/install_log.h"

#include "install/file_system.h"
#include "payload/names.h"
#include "payload/scramble.h"

#include <new>

namespace vemsetup {

bool LogInit(InstallLog& log, std::size_t capacity)
{
    LogFree(log);
    try {
        log.text.reserve(capacity);
    } catch (const std::bad_alloc&) {
        return false;
    }
    log.usable = true;
    return true;
}

bool LogAppend(InstallLog& log, std::string_view text)
{
    try {
        if (log.usable)
            log.text += text;
    } catch (const std::bad_alloc&) {
        LogFree(log);
    }
    return log.usable;
}

bool LogLine(InstallLog& log, std::string_view name, std::initializer_list<std::string_view> values)
{
    std::string line(name);
    char separator = '=';
    for (const std::string_view value : values) {
        line += separator + in_quotes(value);
        separator = ',';
    }
    return LogAppend(log, line + "\r\n");
}

bool WriteInstallLog(const InstallLog& log, const std::string& path)
{
    std::vector<std::uint8_t> stored(log.text.begin(), log.text.end());
    scramble(stored);
    return log.usable && replace_file(path, stored);
}

void LogFree(InstallLog& log)
{
    log.usable = false;
    log.text.clear();
    log.text.shrink_to_fit();
}

std::string install_log_path(const std::string& program_path)
{
    const auto last = program_path.find_last_of(".\\");
    const bool has_extension = last != std::string::npos && program_path[last] == '.';
    return (has_extension ? program_path.substr(0, last) : program_path) + ".vsi";
}

} // namespace vemsetup
