// What is being installed, where to, and what has been done so far.
#pragma once

#include "install/install_log.h"
#include "install/os_version.h"
#include "payload/payload.h"

#include <atomic>

namespace vemsetup {

// What the step handler and the stages of an installation answer. A result of 0 or more is the step to show next.
namespace result {
constexpr int by_default = -1; // a phase: the engine does its own work; a page: the setup ends
constexpr int handled = -2;    // a page is shown and waits for its buttons
constexpr int done = -3;
constexpr int aborted = -4;
constexpr int error = -5;
} // namespace result

struct WriteFlags {
    bool no_log = false;
    bool overwrite = false;     // even a newer file
    bool keep_existing = false; // even an older file
    bool never_ask = false;     // a newer file is kept without the question
};

enum class ProgressBar { validation, files, registration };

struct FileVersion {
    std::uint64_t time = 0; // a FILETIME
    std::uint64_t size = 0;
};

// How the installation reaches its user. The wizard fills this in.
struct Feedback {
    void (*progress)(ProgressBar bar, std::uint64_t position, std::uint64_t total) = [](auto, auto, auto) {};
    bool (*replace_newer)(const std::string& path, FileVersion existing,
                          FileVersion entry) = [](const auto&, auto, auto) { return false; };
};

// The main thread fills in the description before the worker starts, and then touches only `abort_request` until the
// worker has reported. Folders end in "\" unless they are empty.
struct Installation {
    Payload payload;
    std::uint32_t directive_group = 0;

    std::string product;
    std::string maker;
    std::string web_site;
    std::string version;
    std::string main_program; // relative to the install folder

    std::string install_folder;
    std::string programs_folder;
    std::string group_folder;
    std::string desktop_folder;
    std::string log_path;

    OSVERSIONINFOA os_version{};
    OsType os_type = OsType::unknown;
    OsDemands os_demands;

    Feedback feedback;
    std::atomic<bool> abort_request = false;
    InstallLog log;
    int restart_counter = 0; // the changes that take effect only after a restart

    // Asking for the same folder or key twice in a row does, and logs, nothing.
    std::string last_folder;
    std::string last_key;
};

inline Installation installation;

// Logs a change, unless the flags say not to.
inline void log_change(WriteFlags flags, std::string_view name, std::initializer_list<std::string_view> values)
{
    if (!flags.no_log)
        LogLine(installation.log, name, values);
}

// Shows that a stage has come so far; false when the user wants it to stop there.
inline bool report_progress(ProgressBar bar, std::uint64_t position, std::uint64_t total)
{
    installation.feedback.progress(bar, position, total);
    return !installation.abort_request;
}

} // namespace vemsetup
