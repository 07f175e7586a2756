// Every unit test begins on a node that has not booted, at the start of the test clock, and leaves nothing behind:
// no process, timer, buffer, listener or record of hooks of its own. A process that the reset of the node cannot end
// fails the test that left it.
#include "main/startup.h"
#include "runtime/process.h"
#include "tests/support/processes.h"
#include "tests/support/test_clock.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// Given by the sanitizers' runtime, where there is one.
extern "C" [[gnu::weak]] void __sanitizer_symbolize_pc(void* pc, const char* format, char* out, std::size_t size);

namespace kelo::test {
namespace {

constexpr std::size_t symbol_room = 512;
constexpr std::size_t deepest_call = 64;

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

// The return addresses on the stack of a process that has switched away, innermost first. Only the sanitized build on
// x86-64 keeps the frame pointers that lead through them; elsewhere there are none.
[[gnu::no_sanitize_address]] std::vector<const void*> calls_of([[maybe_unused]] const pcb& process)
{
    std::vector<const void*> calls;
#if defined(__x86_64__)
    // The switch pushed six registers, the frame pointer first, above its return address.
    constexpr std::size_t saved_frame = 5;
    const auto* const saved = static_cast<void* const*>(process.context.stack_pointer);
    if (!__sanitizer_symbolize_pc || !saved)
        return calls;
    const auto* top = reinterpret_cast<const std::byte*>(process.stack.base + process.stack.size);
    calls.push_back(saved[saved_frame + 1]);
    for (const auto* frame = static_cast<void* const*>(saved[saved_frame]);
         frame > saved && reinterpret_cast<const std::byte*>(frame) < top && calls.size() < deepest_call;
         frame = static_cast<void* const*>(frame[0]))
        calls.push_back(frame[1]);
#endif
    return calls;
}

// From the code that waits out to the line of the test's body, or to the entry of a process of the test's, as far as
// the calls can be read.
std::string wait_of(const pcb& body)
{
    const std::vector<const void*> calls = calls_of(body);
    auto call = std::ranges::find(calls, body.waits_at);
    if (call == calls.end())
        return place(body.waits_at);
    std::string text = place(*call);
    for (std::string caller; text.find("TestBody") == std::string::npos && ++call != calls.end(); text += caller) {
        caller = ", called " + place(*call);
        if (caller.find("testing::") != std::string::npos || caller.find("run_body") != std::string::npos)
            break;
    }
    return text;
}

void fail_for_wait(const pcb& process, const std::string& what)
{
    ADD_FAILURE() << what << ", " << wait_of(process);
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
        on_wait_in_vain(fail_for_wait);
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
