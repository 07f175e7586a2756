#include "runtime/descriptor_io.h"

#include "main/startup.h"
#include "os/terminal.h"
#include "runtime/bytes.h"
#include "runtime/terminal_io.h"
#include "tests/support/files.h"
#include "tests/support/processes.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

namespace kelo {
namespace {

using namespace test;

struct DescriptorIo : testing::Test {
    Descriptor reading;
    Descriptor writing;
    std::string received;
    bool abort = false;

    void SetUp() override
    {
        std::array<int, 2> ends{};
        ASSERT_EQ(pipe2(ends.data(), O_NONBLOCK), 0);
        reading = Descriptor(ends[0]);
        writing = Descriptor(ends[1]);
    }

    pcb* spawn_reader()
    {
        return spawn("READER", [this] {
            for (int byte = 0; (byte = os_getc(reading.fd(), abort)) >= 0;)
                received += static_cast<char>(byte);
            received += "<aborted>";
        });
    }
};

TEST_F(DescriptorIo, AReaderBlocksUntilInputComesOrItIsAborted)
{
    pcb* reader = spawn_reader();
    settle();
    EXPECT_EQ(reader->triggers, 0U);
    os_write(writing.fd(), bytes_of("a\xFF"));
    settle();
    EXPECT_EQ(received, "a\xFF");

    abort = true;
    proc_trigger(reader);
    settle();
    EXPECT_EQ(received, "a\xFF<aborted>");
}

TEST_F(DescriptorIo, AHungUpDescriptorIsNotPolledInALoop)
{
    writing.close();
    term_attach(reading.fd(), -1);
    const auto switches_in_five_seconds = [] {
        const std::uint32_t before = proc_switch_count();
        proc_sleep(5000);
        return proc_switch_count() - before;
    };
    start_processes();
    const std::uint32_t idle = switches_in_five_seconds();

    pcb* reader = spawn_reader();
    EXPECT_LT(switches_in_five_seconds(), idle + 50);
    abort = true;
    proc_trigger(reader);

    spawn("TERM", con_wait);
    EXPECT_LT(switches_in_five_seconds(), idle + 50);
    EXPECT_EQ(received, "<aborted>");
}

TEST_F(DescriptorIo, TheTerminalLosesNothingWhenItsOutputQueueIsFull)
{
    term_attach(reading.fd(), writing.fd());
    std::string sent;
    for (int i = 0; i < 200'000; ++i)
        sent += static_cast<char>(i * 7 + i / 256);
    bool written = false;
    spawn("WRITER", [&] {
        term_write(bytes_of(sent));
        written = true;
    });
    settle();
    EXPECT_FALSE(written);

    while (received.size() < sent.size())
        received += static_cast<char>(con_wait());
    EXPECT_TRUE(received == sent);
}

TEST_F(DescriptorIo, PeekingAtTheTerminalTakesNothingAndAsksToBeWoken)
{
    start_processes();
    term_attach(reading.fd(), writing.fd());
    EXPECT_EQ(con_getc(), -1);
    term_putc(0);
    EXPECT_TRUE(proc_wait_ms(100));
    EXPECT_EQ(con_peek(), 0);
    EXPECT_EQ(con_getc(), 0);
    EXPECT_EQ(con_peek(), -1);
}

// Typing that the node before the reset had read but not taken is not the next node's input.
TEST_F(DescriptorIo, AResetDropsWhatTheTerminalHadReadAhead)
{
    start_processes();
    term_attach(reading.fd(), writing.fd());
    EXPECT_EQ(con_getc(), -1);
    term_write(bytes_of("ab"));
    EXPECT_TRUE(proc_wait_ms(100));
    EXPECT_EQ(con_getc(), 'a');

    node_reset();
    start_processes();
    EXPECT_EQ(con_peek(), -1);
    term_write(bytes_of("c"));
    EXPECT_TRUE(proc_wait_ms(100));
    EXPECT_EQ(con_getc(), 'c');
}

// The terminal stays across a reset, and the watch of the process that read it does not: what is typed next is for
// the next node's processes.
TEST_F(DescriptorIo, TypingAfterAResetWakesNoProcessOfTheNodeBefore)
{
    term_attach(reading.fd(), writing.fd());
    spawn("TERM", [] { EXPECT_EQ(con_wait(), con_cancel); });
    settle();
    node_reset();
    term_write(bytes_of("x"));
    settle();
    EXPECT_EQ(logged(), "");
}

} // namespace
} // namespace kelo
