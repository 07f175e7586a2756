#include "daemons/shell.h"

#include "os/child.h"
#include "os/error.h"
#include "runtime/bytes.h"
#include "runtime/descriptor_io.h"
#include "runtime/process.h"
#include "runtime/text.h"
#include "runtime/user.h"

#include <array>
#include <cerrno>

namespace kelo {
namespace {

constexpr size_t max_command_length = 127;
constexpr uint32_t exit_poll_ms = 10;

void relay_output(int pipe)
{
    std::array<uint8_t, 256> bytes;
    for (;;) {
        const IoResult result = read_some(pipe, bytes);
        if (result.status == IoStatus::again) {
            user_flush();
            os_waitread(pipe);
            if (proc_ending())
                return;
            continue;
        }
        if (result.status != IoStatus::done)
            return;
        for (const char c : text_of(ByteView(bytes).first(result.count)))
            user_putc(c);
        proc_tick();
    }
}

} // namespace

int32_t xcmd_shell(Arguments argv)
{
    if (argv.size() < 2)
        return 0;
    const std::optional<std::string> command = argjoin(argv.subspan(1), max_command_length);
    if (!command) {
        user_printf("%s\n", os_error_text(E2BIG));
        return 0;
    }
    ChildProgram shell(*command);
    if (!shell) {
        user_printf("%s\n", os_error_text());
        return 0;
    }
    // When the node is reset, `shell` goes out of scope here and takes the command along.
    relay_output(shell.output());
    while (!shell.ended() && !proc_ending())
        proc_sleep(exit_poll_ms);
    return 0;
}

} // namespace kelo
