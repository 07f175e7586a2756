// External commands: the daemons and utilities, which are started by name like programs and run in the caller's
// process. All of them are reserved for the sysop.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>

namespace kelo {

// A program's words; the first is its name as typed. They stay valid until the program returns.
using Arguments = std::span<const std::string_view>;

struct daemon_row {
    std::string_view name;
    int32_t (*entry)(Arguments argv);
    bool reentrant; // may run several times at once
    std::string_view description;
};

// Results from here on mean that no program ran.
constexpr uint32_t xcmd_first_refusal = 0x10000;
constexpr uint32_t xcmd_not_found = 0x10001;
constexpr uint32_t xcmd_busy = 0x10002;

// Names the table of programs, which must outlive its use.
void xcmd_init(std::span<const daemon_row> table);

// Runs the program that `argv[0]` names and returns its result, or xcmd_not_found or xcmd_busy.
uint32_t xcmd_exec(Arguments argv, bool sysop);

// Lists the programs, if the current user is sysop.
void xcmd_list();

} // namespace kelo
