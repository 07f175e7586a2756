#include "command/process_commands.h"

#include "command/interpreter.h"
#include "command/script.h"
#include "runtime/process.h"
#include "runtime/text.h"
#include "runtime/user.h"

#include <utility>

namespace kelo {
namespace {

constexpr std::size_t max_listed_processes = 50;
constexpr std::size_t max_process_name = 39;
constexpr std::size_t starter_stack = 1024;

// The memory behind a stack differs from machine to machine, so the listing scales it to the size that processes know.
std::size_t nominal(std::size_t bytes, const Stack& stack)
{
    return static_cast<std::size_t>(std::uint64_t{bytes} * max_stack_request / stack.size);
}

std::string process_line(const pcb& process, bool detailed)
{
    if (!detailed)
        return formatted("%08p%2u %s\r", process.id, process.triggers, process.name);
    return formatted("%08p%2u%5ld%5ld%5ld %08p %s\r", process.id, process.triggers, max_stack_request,
                     nominal(stack_unused(process.stack), process.stack),
                     nominal(proc_stack_left(process), process.stack), process.lock_wait, process.name);
}

struct StartRequest {
    std::string_view line;
    bool for_stranger;
};

// Copies the request in its first turn, before the creator goes on.
void run_started(const StartRequest& request)
{
    const StrangersErrand errand(request.for_stranger);
    const std::string command(request.line);
    std::string_view rest = command;
    const std::string_view word = nexttok(rest);
    proc_current()->name = word.substr(0, max_process_name);
    cmd_exec(word, skipwhite(rest));
}

} // namespace

void cmd_ps(std::string_view arguments)
{
    std::string listing;
    std::size_t listed = 0;
    for (const pcb* process : proc_list())
        if ((!process->user || arguments.starts_with('+')) && ++listed <= max_listed_processes)
            listing += process_line(*process, !arguments.empty());
    user_print(listing + "\r");
}

void cmd_start(std::string_view arguments)
{
    StartRequest request{arguments, serves_stranger()};
    proc_spawn<run_started>("Starter", starter_stack, request);
    task_switch();
}

void cmd_stop(std::string_view arguments)
{
    if (arguments.empty()) {
        user_printf("stop <pid>\n");
        return;
    }
    const std::int64_t number = parse_number(nexttok(arguments), 16).value_or(0);
    const std::uint32_t id = std::in_range<std::uint32_t>(number) ? static_cast<std::uint32_t>(number) : 0;
    if (!proc_stop(proc_find(id)))
        user_printf("%p cannot be stopped\n", id);
}

} // namespace kelo
