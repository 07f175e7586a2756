// Every unit test begins on a node that has not booted, at the start of the test clock, and leaves nothing behind:
// no process, timer, buffer, listener or record of hooks of its own. A process that the reset of the node cannot end
// fails the test that left it.
#include "main/startup.h"
#include "runtime/process.h"
#include "tests/support/test_clock.h"

#include <gtest/gtest.h>

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>

// Given by the sanitizers' runtime, where there is one.
extern "C" [[gnu::weak]] void __sanitizer_symbolize_pc(void* pc, const char* format, char* out, std::size_t size);

namespace kelo::test {
namespace {

constexpr std::size_t symbol_room = 512;

// The function and line of the code that last waited in the process, else its address.
std::string place(const void* code)
{
    if (!code)
        return "before it first ran";
    if (!__sanitizer_symbolize_pc)
        return "at " + std::to_string(reinterpret_cast<std::uintptr_t>(code));
    std::array<char, symbol_room> text{};
    // The return address is past the call; one byte back is the call itself.
    void* const call = const_cast<char*>(static_cast<const char*>(code) - 1);
    __sanitizer_symbolize_pc(call, "%F %S", text.data(), text.size());
    return text.data();
}

std::string describe(const DroppedProcess& process)
{
    const char* state = process.lock_wait ? "waits for a lock" : process.ready ? "is ready but never returns" : "waits";
    return "process \"" + process.name + "\" (" + std::to_string(process.id) +
           ") did not end when the node was reset: it " + state + " " + place(process.waits_at);
}

class FreshNode : public testing::EmptyTestEventListener {
    void OnTestStart(const testing::TestInfo&) override
    {
        proc_init_main("TEST");
        reset_clock();
    }

    void OnTestEnd(const testing::TestInfo&) override
    {
        node_reset();
        for (const DroppedProcess& process : proc_take_dropped())
            ADD_FAILURE() << describe(process);
        reset_clock();
    }
};

[[gnu::constructor]] void reset_around_each_test()
{
    testing::UnitTest::GetInstance()->listeners().Append(new FreshNode);
}

} // namespace
} // namespace kelo::test
