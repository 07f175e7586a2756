#include "daemons/cu.h"
#include "runtime/text.h"
#include "tests/unit/port/port_fixture.h"

namespace kelo::test {
namespace {

// `cu` runs in a process of its own, for a user of its own.
class Cu : public SerialTest {
protected:
    void start(const std::string& command)
    {
        process = spawn("USER", [this, command] {
            FakeUser caller("N0OP", true);
            typist = &caller;
            xcmd_cu(argwords(command, 10));
            last_words = caller.take_output();
            typist = nullptr;
        });
        settle();
    }

    void type(const std::string& text)
    {
        typist->input += text;
        proc_trigger(process);
        settle();
    }

    pcb* process = nullptr;
    FakeUser* typist = nullptr;
    std::string last_words;
};

TEST_F(Cu, BytesPassUnchangedInBothDirectionsUntilItIsStopped)
{
    start("cu sdev1 4800 " + line.path());
    EXPECT_EQ(typist->take_output(), "CU driver: 4800 Baud\rCU driver attached to SDEV1\r");
    EXPECT_EQ(detach("sdev1"), "NOT detached\n");

    std::string all_bytes;
    for (int count = 0; count < 1024; ++count)
        all_bytes += static_cast<char>(count);
    type(all_bytes);
    EXPECT_EQ(line.read(), ascii(all_bytes));
    line.write(ascii(all_bytes));
    EXPECT_TRUE(run_until([&] { return typist->output == all_bytes; }));

    line.write(ascii(all_bytes));
    settle();
    EXPECT_TRUE(proc_stop(process));
    EXPECT_TRUE(run_until([&] { return !typist; }));
    EXPECT_EQ(attach(""), "");
}

TEST_F(Cu, TypingWaitsForASlowLine)
{
    start("cu sdev1 1200 " + line.path());
    constexpr size_t pasted = 100'000;
    type(std::string(pasted, 'x'));
    EXPECT_FALSE(typist->input.empty());

    size_t written = 0;
    EXPECT_TRUE(run_until([&] { return (written += line.read().size()) == pasted; }));
    proc_stop(process);
    EXPECT_TRUE(run_until([&] { return !typist; }));
}

TEST_F(Cu, ItNeedsAFreeSerialDevice)
{
    attach_line("cu");
    exchange(ascii("nobody reads this"));
    const std::pair<std::string, std::string> cases[] = {
        {"cu sdev1", "Usage: cu <device> <baud> [<driver specific options>]\r"},
        {"cu sdev0 9600", "Device 'sdev0' is already in use\r"},
        {"cu ip0 9600", "Driver 'cu' not found.\r\r"},
        {"cu sdev1 3600", "3600 Baud not supported\rDevice could not be initialized for 3600 baud\r"
                          "CU Driver not attached to SDEV1\r"},
    };
    for (const auto& [command, answer] : cases) {
        start(command);
        EXPECT_EQ(last_words, answer);
    }
}

} // namespace
} // namespace kelo::test
