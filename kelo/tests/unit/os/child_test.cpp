#include "os/child.h"

#include "os/program.h"
#include "runtime/bytes.h"

#include <gtest/gtest.h>

#include <array>
#include <chrono>
#include <csignal>
#include <fstream>
#include <sys/mman.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace kelo {
namespace {

std::string first_line(const ChildProgram& child)
{
    std::string line;
    std::array<std::uint8_t, 64> bytes{};
    while (!line.ends_with('\n')) {
        ReadWatch watch{child.output()};
        select_readable({&watch, 1}, -1);
        const IoResult result = read_some(child.output(), bytes);
        if (result.status == IoStatus::nothing)
            break;
        line += text_of(std::span(bytes).first(result.count));
    }
    return line;
}

TEST(ChildProgram, InheritsNoDescriptorAndReadsNoInput)
{
    const Descriptor inheritable(dup2(STDOUT_FILENO, 40));
    ASSERT_TRUE(inheritable);
    const ChildProgram child("if [ -e /proc/$$/fd/40 ]; then echo inherited; else readlink /proc/$$/fd/0; fi");
    EXPECT_EQ(first_line(child), "/dev/null\n");
}

TEST(ChildProgram, DoesNotOutliveItsOwner)
{
    pid_t pid = 0;
    {
        ChildProgram child("echo $$; exec sleep 200");
        pid = std::stoi(first_line(child));
        EXPECT_FALSE(child.ended());
    }
    EXPECT_EQ(kill(pid, 0), -1);
}

// Neither ended nor a zombie that waits for its parent.
bool running(pid_t pid)
{
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
    std::string text((std::istreambuf_iterator<char>(stat)), std::istreambuf_iterator<char>());
    const std::size_t name_end = text.rfind(')');
    return name_end != std::string::npos && text.substr(name_end + 2, 1) != "Z";
}

bool ends_soon(pid_t pid)
{
    using namespace std::chrono_literals;
    for (auto waited = 0ms; waited < 10s; waited += 1ms) {
        if (!running(pid))
            return true;
        std::this_thread::sleep_for(1ms);
    }
    return false;
}

// Dies of `signal_number` as a program does that nothing else handles it for, and without leaving a core file.
[[noreturn]] void crash(int signal_number)
{
    const rlimit no_core{};
    setrlimit(RLIMIT_CORE, &no_core);
    std::signal(signal_number, SIG_DFL);
    os_end_children_on_signals();
    if (signal_number == SIGSEGV) {
        void* const barred = mmap(nullptr, sysconf(_SC_PAGESIZE), PROT_NONE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
        *static_cast<volatile int*>(barred) = 1;
    }
    raise(signal_number);
    _exit(0);
}

TEST(ChildProgram, EndsWithTheProgramHoweverItEnds)
{
    struct Case {
        const char* ending;
        void (*end)();
        int status;
    };
    for (const Case& c :
         {Case{"a fatal fault", [] { os_exit(EXIT_FAILURE); }, EXIT_FAILURE << 8},
          Case{"SIGTERM", [] { os_end_children_on_signals(), raise(SIGTERM); }, SIGTERM},
          Case{"SIGHUP", [] { os_end_children_on_signals(), raise(SIGHUP); }, SIGHUP},
          Case{"a bad address", [] { crash(SIGSEGV); }, SIGSEGV}, Case{"a bus error", [] { crash(SIGBUS); }, SIGBUS},
          Case{"an arithmetic fault", [] { crash(SIGFPE); }, SIGFPE},
          Case{"an illegal instruction", [] { crash(SIGILL); }, SIGILL}}) {
        std::array<int, 2> ends{};
        ASSERT_EQ(pipe(ends.data()), 0);
        const pid_t program = fork();
        ASSERT_GE(program, 0);
        if (program == 0) {
            const ChildProgram child("sleep 3413 & echo $!; wait");
            const std::string line = first_line(child);
            write(ends[1], line.data(), line.size());
            c.end();
            _exit(0);
        }
        close(ends[1]);
        std::array<char, 32> line{};
        const ssize_t length = read(ends[0], line.data(), line.size() - 1);
        close(ends[0]);
        int status = 0;
        waitpid(program, &status, 0);
        ASSERT_GT(length, 0) << c.ending;
        const pid_t started = std::stoi(line.data());
        EXPECT_EQ(status & ~WCOREFLAG, c.status) << c.ending;
        EXPECT_TRUE(ends_soon(started)) << c.ending;
        if (running(started))
            kill(started, SIGKILL);
    }
}

} // namespace
} // namespace kelo
