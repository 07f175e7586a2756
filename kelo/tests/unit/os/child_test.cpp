#include "os/child.h"

#include "runtime/bytes.h"

#include <gtest/gtest.h>

#include <array>
#include <csignal>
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

} // namespace
} // namespace kelo
