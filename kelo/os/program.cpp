#include "os/program.h"

#include "os/child.h"
#include "os/terminal.h"

#include <csignal>
#include <cstdio>
#include <cstdlib>

namespace kelo {

void os_print(std::string_view text)
{
    std::fwrite(text.data(), 1, text.size(), stdout);
    std::fflush(stdout);
}

void os_exit(int status)
{
    os_end_children();
    tty_restore();
    std::fflush(nullptr);
    // The other processes are suspended in the middle of their work, so no destructor may run.
    std::_Exit(status);
}

void os_fail(const char* what)
{
    std::perror(what);
    os_exit(EXIT_FAILURE);
}

void os_ignore_broken_pipes()
{
    std::signal(SIGPIPE, SIG_IGN);
}

} // namespace kelo
