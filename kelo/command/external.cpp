#include "command/external.h"

#include "runtime/text.h"
#include "runtime/user.h"

#include <algorithm>
#include <vector>

namespace kelo {
namespace {

std::span<const daemon_row> programs;
std::vector<bool> in_use; // by row; never set for a reentrant program

} // namespace

void xcmd_init(std::span<const daemon_row> table)
{
    programs = table;
    in_use.assign(table.size(), false);
}

uint32_t xcmd_exec(Arguments argv, bool sysop)
{
    const auto named = [&](const daemon_row& program) { return equals_nocase(program.name, argv[0]); };
    const auto row = std::ranges::find_if(programs, named);
    if (row == programs.end() || !sysop)
        return xcmd_not_found;
    const size_t index = row - programs.begin();
    if (in_use[index]) {
        user_printf("Command is in use\n");
        return xcmd_busy;
    }
    in_use[index] = !row->reentrant;
    const int32_t result = row->entry(argv);
    in_use[index] = false;
    return static_cast<uint32_t>(result);
}

void xcmd_list()
{
    if (!user_is_sysop())
        return;
    for (const daemon_row& row : programs)
        user_printf("%-8s : %s\r", strupr(row.name), row.description);
}

} // namespace kelo
