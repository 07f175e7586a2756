#include "os/child.h"

#include <array>
#include <csignal>
#include <fcntl.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace kelo {
namespace {

constexpr int shell_not_found = 127;

// The commands that have been started and not yet destroyed; each leaves the list as it goes.
std::vector<ChildProgram*> started;

[[noreturn]] void become_shell(const char* command, int output)
{
    // In a session of its own the command cannot take over the operator's terminal, and can be ended as a whole.
    setsid();
    std::signal(SIGPIPE, SIG_DFL);
    dup2(output, STDOUT_FILENO);
    dup2(open("/dev/null", O_RDONLY), STDIN_FILENO);
    closefrom(STDERR_FILENO + 1);
    execl("/bin/sh", "sh", "-c", command, nullptr);
    _exit(shell_not_found);
}

} // namespace

ChildProgram::ChildProgram(std::string_view command)
{
    std::array<int, 2> ends{};
    if (pipe2(ends.data(), O_CLOEXEC) != 0)
        return;
    Descriptor reading(ends[0]);
    const Descriptor writing(ends[1]);
    fcntl(reading.fd(), F_SETFL, O_NONBLOCK);

    const std::string text(command);
    const pid_t pid = fork();
    if (pid < 0)
        return;
    if (pid == 0)
        become_shell(text.c_str(), writing.fd());
    pid_ = pid;
    output_ = std::move(reading);
    started.push_back(this);
}

ChildProgram::~ChildProgram()
{
    end();
    std::erase(started, this);
}

void ChildProgram::end()
{
    if (ended())
        return;
    kill(pid_, SIGKILL);
    kill(-pid_, SIGKILL);
    waitpid(pid_, nullptr, 0);
    pid_ = 0;
}

bool ChildProgram::ended()
{
    if (pid_ != 0 && waitpid(pid_, nullptr, WNOHANG) != 0)
        pid_ = 0;
    return pid_ == 0;
}

void os_end_children()
{
    for (ChildProgram* command : started)
        command->end();
}

} // namespace kelo
