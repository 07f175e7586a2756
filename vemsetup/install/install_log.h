// The record of what an installation changed, in the format that the uninstaller reads.
#pragma once

#include <initializer_list>
#include <string>

namespace vemsetup {

struct InstallLog {
    std::string text;
    bool usable = false; // from LogInit until LogFree, or until memory runs out
};

// Starts an empty log. False when there is no memory for it.
bool LogInit(InstallLog& log, std::size_t capacity);

// Adds text. False when the log is not usable; a log that has lost text is never written.
bool LogAppend(InstallLog& log, std::string_view text);

// Adds the line name="value","value". Quotes in the values are not escaped.
bool LogLine(InstallLog& log, std::string_view name, std::initializer_list<std::string_view> values);

// Stores the log, scrambled. False when that fails.
bool WriteInstallLog(const InstallLog& log, const std::string& path);

// Drops the text.
void LogFree(InstallLog& log);

// Where the log of the main program at `program_path` goes: beside it, with the extension ".vsi".
std::string install_log_path(const std::string& program_path);

} // namespace vemsetup
