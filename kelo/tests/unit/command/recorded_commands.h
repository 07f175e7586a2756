// A small command set that notes what was run, and with which rights.
#pragma once

#include "command/external.h"
#include "command/interpreter.h"
#include "command/process_commands.h"
#include "command/script.h"
#include "tests/support/fake_user.h"
#include "tests/support/files.h"
#include "tests/support/monitor_listener.h"
#include "tests/support/processes.h"

#include <gmock/gmock.h>

namespace kelo::test {

class RecordedCommands : public testing::Test {
protected:
    RecordedCommands()
    {
        static constexpr cmd_row rows[] = {
            {"connect", 1, [](std::string_view rest) { note("connect", rest); }, "Connect"},
            {"echo", 4, [](std::string_view rest) { note("echo", rest); }, "echo text"},
            {"execute", 4, cmd_execute, "!execute script file"},
            {"param", 2, [](std::string_view rest) { note("param", rest); }, "!various parameters"},
            {"pause", 2, [](std::string_view rest) { note("pause", rest); }, "wait"},
            {"start", 5, cmd_start, "!start background processes"},
        };
        static constexpr daemon_row programs[] = {
            {"once", hold, false, "one at a time"},
            {"result", [](Arguments argv) { return std::stoi(std::string(argv[1])); }, true, "returns its argument"},
            {"shell", note_words, false, "execute program with sh"},
            {"twice", hold, true, "any number"},
        };
        start_processes();
        buf_init(usual_reserve, 200);
        command_hooks = {rows, [](std::string_view path) { return note("text", path), true; }};
        xcmd_init(programs);
    }

    // What has run since the last call, as "name(arguments) " each.
    static std::string ran() { return std::exchange(record, {}); }

    static void note(std::string_view name, std::string_view rest) { record += formatted("%s(%s) ", name, rest); }

private:
    static int32_t note_words(Arguments argv)
    {
        for (const std::string_view word : argv)
            record += formatted("[%s]", word);
        return 0;
    }

    static int32_t hold(Arguments)
    {
        proc_sleep(1000);
        return 0;
    }

    static inline std::string record;
};

} // namespace kelo::test
