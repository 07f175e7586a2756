#include "runtime/broadcast_queue.h"

#include "tests/support/processes.h"

#include <gmock/gmock.h>

namespace kelo {
namespace {

using testing::ElementsAre;

class BroadcastQueue : public testing::Test {
protected:
    static constexpr unsigned pool_size = 50;

    BroadcastQueue()
    {
        buf_init(usual_reserve, pool_size);
        abo_init(queue, 4);
    }

    void put(uint8_t mark)
    {
        buffer* frame = getbuf();
        frame->port = mark;
        abo_put(queue, frame);
    }

    static std::vector<int> read_all(abo_reader& reader)
    {
        std::vector<int> marks;
        for (buffer copy; abo_get_copy(reader, copy);)
            marks.push_back(copy.port);
        return marks;
    }

    static unsigned in_use() { return pool_size - buf_avail(); }

    abo_queue queue;
    abo_reader early;
    abo_reader late;
};

TEST_F(BroadcastQueue, EachReaderSeesWhatCameAfterItsSubscriptionAndTheLastOneFreesIt)
{
    put(1);
    EXPECT_EQ(in_use(), 0U);
    abo_subscribe(early, queue, nullptr);
    put(2);
    abo_subscribe(late, queue, nullptr);
    put(3);

    EXPECT_THAT(read_all(early), ElementsAre(2, 3));
    EXPECT_EQ(in_use(), 1U);
    EXPECT_THAT(read_all(late), ElementsAre(3));
    EXPECT_EQ(in_use(), 0U);
}

TEST_F(BroadcastQueue, AStalledReaderLosesItsOldestFramesAndHoldsUpNobody)
{
    abo_subscribe(early, queue, nullptr);
    abo_subscribe(late, queue, nullptr);
    for (uint8_t mark = 1; mark <= 10; ++mark) {
        put(mark);
        EXPECT_THAT(read_all(early), ElementsAre(mark));
    }
    EXPECT_THAT(read_all(late), ElementsAre(8, 9, 10));
}

TEST_F(BroadcastQueue, AFrameThatIsHeldStaysValidWhileTheQueueOverflows)
{
    abo_subscribe(early, queue, nullptr);
    put(1);
    buffer* held = abo_get(early);
    for (uint8_t mark = 2; mark < 2 * pool_size; ++mark)
        put(mark);
    EXPECT_EQ(held->port, 1);
    EXPECT_EQ(in_use(), 4U);
    abo_release(early, held);
    EXPECT_THAT(read_all(early), ElementsAre(2, 3, 4));
}

TEST_F(BroadcastQueue, UnsubscribingReleasesTheUnreadFrames)
{
    abo_subscribe(early, queue, nullptr);
    abo_subscribe(late, queue, nullptr);
    put(1);
    put(2);
    read_all(late);
    EXPECT_EQ(abo_unsubscribe(early), 1U);
    EXPECT_EQ(abo_unsubscribe(early), 1U);
    EXPECT_EQ(in_use(), 0U);
    put(3);
    EXPECT_EQ(abo_get(early), nullptr);
    EXPECT_THAT(read_all(late), ElementsAre(3));
}

TEST_F(BroadcastQueue, AFrameWakesTheOwner)
{
    test::spawn("READER", [this] {
        abo_subscribe(early, queue, proc_current());
        proc_await();
        abo_unsubscribe(early);
    });
    test::settle();
    EXPECT_TRUE(early.active);
    put(1);
    abo_wait_idle(queue);
    EXPECT_EQ(in_use(), 0U);
}

} // namespace
} // namespace kelo
