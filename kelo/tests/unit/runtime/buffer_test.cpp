#include "runtime/buffer.h"

#include "tests/support/files.h"
#include "tests/support/monitor_listener.h"
#include "tests/support/processes.h"

#include <gmock/gmock.h>

namespace kelo {
namespace {

using testing::ContainsRegex;
using testing::HasSubstr;

class Buffers : public testing::Test {
protected:
    static constexpr unsigned pool_size = 100;

    Buffers() { buf_init(usual_reserve, pool_size); }

    // Takes buffers until only `left` are free.
    static bufqueue drain_to(unsigned left)
    {
        bufqueue held;
        while (buf_avail() > left)
            qwrite(held, getbuf());
        return held;
    }
};

TEST_F(Buffers, QueuesAreFirstInFirstOutAndReusedBuffersAreClean)
{
    bufqueue queue;
    for (uint8_t port = 1; port <= pool_size; ++port) {
        buffer* buf = getbuf();
        buf->port = port;
        buf->next_segment = buf;
        ASSERT_TRUE(qwrite(queue, buf));
    }
    for (uint8_t port = 1; port <= pool_size; ++port) {
        buffer* buf = qread(queue);
        EXPECT_EQ(buf->port, port);
        freebuf(buf);
    }
    EXPECT_EQ(qread(queue), nullptr);
    EXPECT_EQ(buf_avail(), pool_size);
    EXPECT_EQ(getbuf()->next_segment, nullptr);
    EXPECT_EQ(test::logged(), "");
}

TEST_F(Buffers, MisuseIsRefusedAndNamesTheCulprit)
{
    buffer* buf = getbuf();
    buffer foreign;
    EXPECT_FALSE(freebuf(&foreign));
    EXPECT_FALSE(freebuf(nullptr));
    EXPECT_FALSE(checkbuf(reinterpret_cast<buffer*>(&buf->next_segment), "test"));
    const unsigned line_of_first_free = __LINE__ + 1;
    EXPECT_TRUE(freebuf(buf));
    EXPECT_FALSE(freebuf(buf));

    EXPECT_EQ(buf_avail(), pool_size);
    EXPECT_THAT(test::logged(), HasSubstr("qwrite:no buffer pointer"));
    EXPECT_THAT(test::logged(), HasSubstr("test:Buffer alignment wrong"));
    EXPECT_THAT(test::logged(), HasSubstr("qwrite:Buffer already in Queue"));
    EXPECT_THAT(test::logged(),
                ContainsRegex("Was written in File .*buffer_test.cpp, Line " + std::to_string(line_of_first_free)));
}

TEST_F(Buffers, AShortageIsLoggedOnceEvenWithAListenerThatNeedsBuffers)
{
    const test::MonitorListener listener;
    drain_to(11);
    EXPECT_NE(sgetbuf(10), nullptr);
    EXPECT_EQ(sgetbuf(10), nullptr);
    EXPECT_THAT(test::logged(), testing::MatchesRegex("[^\n]*sgetbuf\\(10\\) File [^\n]* failed. 10 Buffers\n"));
}

TEST_F(Buffers, WaitersLogOneLineEachAndGoOnWhenBuffersReturn)
{
    bufqueue held = drain_to(usual_reserve);
    int served = 0;
    for (const char* name : {"A", "B"})
        test::spawn(name, [&] { served += getbuf_wait() != nullptr; });
    test::run_for(100);
    EXPECT_EQ(served, 0);
    EXPECT_EQ(std::ranges::count(test::logged(), '\n'), 2);

    qclear(held);
    test::settle();
    EXPECT_EQ(served, 2);
}

TEST_F(Buffers, AnEmptyPoolEndsTheProgramAndListsTheHolders)
{
    const auto exhaust = [] {
        drain_to(1);
        getbuf();
        getbuf();
    };
    EXPECT_EXIT(exhaust(), testing::ExitedWithCode(1), "");
    EXPECT_THAT(test::read_file("buffer.txt"),
                testing::MatchesRegex("Nr. O File       Line\n 99 R buffer_tes +[0-9]+ [0-9A-F]+\r"));
    EXPECT_THAT(test::logged(), HasSubstr("getbuf() failed File"));
}

TEST_F(Buffers, ThePoolIsCutToTheFreeMemory)
{
    constexpr unsigned fit = (8 * 1024 * 1024 - 4000) / 364;
    buf_init(usual_reserve, 30'000);
    EXPECT_EQ(buf_avail(), fit);
    EXPECT_EXIT(buf_init(fit, 30'000), testing::ExitedWithCode(256 - 16), "");
}

TEST_F(Buffers, InformationNeverReachesOutsideTheDataArea)
{
    buffer* buf = getbuf();
    buf->address_length = 14;
    buf->length = 17; // an S frame
    EXPECT_TRUE(buf->received_info().empty());
    buf->length = 60'000;
    EXPECT_EQ(buf->info().end(), ByteSpan(buf->data).end());
}

TEST_F(Buffers, AStackDumpHasFourLines)
{
    stkdump();
    EXPECT_THAT(test::logged(), testing::MatchesRegex("([^\n]*:STK( [0-9A-F]{8}){8}\n){4}"));
}

} // namespace
} // namespace kelo
