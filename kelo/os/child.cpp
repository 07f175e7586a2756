#include "os/child.h"

#include <array>
#include <csignal>
#include <fcntl.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

namespace kelo {
namespace {

constexpr int shell_not_found = 127;

// Signals that end the node where nobody has taken them, a crash among them; SIGKILL and SIGSTOP cannot be caught.
constexpr std::array ending_signals{SIGHUP, SIGINT,  SIGQUIT, SIGTERM, SIGABRT, SIGSEGV,   SIGBUS, SIGFPE,
                                    SIGILL, SIGALRM, SIGUSR2, SIGXCPU, SIGXFSZ, SIGVTALRM, SIGPROF};

// A signal may come while a cooperative process runs on a stack of a few hundred bytes.
constexpr std::size_t signal_stack_size = 65536;
alignas(16) std::array<std::byte, signal_stack_size> signal_stack;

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

// Does only what is safe in a handler, then lets the signal end the node as it would have. A fault is raised again
// with its default action, and so still ends the node with a core file where the system writes one.
void end_with_children(int signal_number)
{
    os_end_children();
    std::signal(signal_number, SIG_DFL);
    std::raise(signal_number);
}

} // namespace

std::atomic<ChildProgram*> ChildProgram::first{nullptr};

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
    next_ = first.load();
    first = this;
}

ChildProgram::~ChildProgram()
{
    end();
    std::atomic<ChildProgram*>* link = &first;
    while (link->load() != nullptr && link->load() != this)
        link = &link->load()->next_;
    if (link->load() == this)
        link->store(next_.load());
}

void ChildProgram::end()
{
    const pid_t pid = pid_;
    if (pid == 0)
        return;
    kill(pid, SIGKILL);
    kill(-pid, SIGKILL);
    // Forgotten before it is reaped, so that nothing ever kills a number that may have gone to another program.
    pid_ = 0;
    waitpid(pid, nullptr, 0);
}

bool ChildProgram::ended()
{
    siginfo_t status{};
    const pid_t pid = pid_;
    if (pid != 0 && (waitid(P_PID, pid, &status, WEXITED | WNOHANG | WNOWAIT) != 0 || status.si_pid != 0)) {
        pid_ = 0;
        waitpid(pid, nullptr, 0);
    }
    return pid_ == 0;
}

void os_end_children()
{
    for (ChildProgram* command = ChildProgram::first; command != nullptr; command = command->next_)
        command->end();
}

void os_end_children_on_signals()
{
    stack_t alternate{};
    alternate.ss_sp = signal_stack.data();
    alternate.ss_size = signal_stack.size();
    sigaltstack(&alternate, nullptr);
    struct sigaction action{};
    action.sa_handler = end_with_children;
    action.sa_flags = SA_ONSTACK;
    sigfillset(&action.sa_mask);
    for (const int signal_number : ending_signals) {
        struct sigaction current{};
        if (sigaction(signal_number, nullptr, &current) == 0 && current.sa_handler == SIG_DFL)
            sigaction(signal_number, &action, nullptr);
    }
}

} // namespace kelo
