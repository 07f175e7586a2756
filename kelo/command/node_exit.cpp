#include "command/node_exit.h"

#include "os/error.h"
#include "os/program.h"
#include "os/terminal.h"
#include "runtime/log.h"

#include <cstdlib>

namespace kelo {

void node_exit(std::string_view /*follow_up*/)
{
    exit_hooks.detach_devices();
    if (!tty_restore())
        netlog("!ioctl: %d %s", os_errno(), os_error_text());
    os_exit(EXIT_SUCCESS);
}

void cmd_prgexit(std::string_view)
{
    netlog("!prgexit");
    node_exit();
}

} // namespace kelo
