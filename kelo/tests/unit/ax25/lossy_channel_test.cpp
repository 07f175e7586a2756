// Two links of the node talk to each other from port 0 to port 1, over a channel that loses and repeats frames.
#include "ax25/link_table.h"
#include "ax25/port_record.h"
#include "ax25/requests.h"
#include "ax25/tnc_config.h"
#include "runtime/text.h"
#include "tests/support/radio.h"

#include <gtest/gtest.h>

#include <random>

namespace kelo::test {
namespace {

constexpr unsigned percent_lost = 20;
constexpr unsigned percent_repeated = 10;
constexpr uint32_t step_ms = 20;

// One direction of the transfer.
struct Stream {
    l2link& from;
    l2link& to;
    std::string content;
    size_t queued = 0;
    std::string arrived = {};

    bool done() const { return arrived.size() >= content.size() && from.send_ring.empty(); }

    void feed(size_t frame_size)
    {
        for (; queued < content.size() && from.send_ring.count() < 20; queued += frame_size)
            l2_send(from, information(std::string_view(content).substr(queued, frame_size)));
    }
};

class LossyChannel : public testing::Test {
protected:
    Radio radio;
    std::mt19937 random{4};
    l2link& caller = l2_links()[5];
    l2link& called = l2_links()[1];

    void SetUp() override
    {
        for (const int port : {0, 1}) {
            port_baud(port, 76800);
            port_txdelay(port, 10);
            l2_port(port)->retries = 30;
        }
        radio.on_send = [this](const SentFrame& frame) { radio.deliver(frame.bytes, 1 - frame.port); };
        l2_setlocal(caller, "USER");
        ASSERT_TRUE(l2_connect(0, caller, argwords("NODE", 1)));
        radio.pass(step_ms);
        ASSERT_EQ(read_all(caller) + read_all(called), "<CONNECTED><CONNECTED>");

        radio.on_send = [this](const SentFrame& frame) {
            const unsigned fate = random() % 100;
            const int copies = fate < percent_lost ? 0 : fate < percent_lost + percent_repeated ? 2 : 1;
            for (int copy = 0; copy < copies; ++copy)
                radio.deliver(frame.bytes, 1 - frame.port);
        };
    }

    std::string noise(size_t size, unsigned symbols)
    {
        std::string text(size, '\0');
        for (char& character : text)
            character = static_cast<char>(random() % symbols);
        return text;
    }

    // Each owner reads about once in `reading_interval` steps.
    void cross(size_t size, size_t frame_size, unsigned symbols, unsigned reading_interval)
    {
        Stream streams[] = {{caller, called, noise(size, symbols)}, {called, caller, noise(size, symbols)}};
        for (int step = 0; !std::ranges::all_of(streams, &Stream::done); ++step) {
            ASSERT_TRUE(caller.transferring() && called.transferring() && step < 2'000'000) << "step " << step;
            for (Stream& stream : streams) {
                stream.feed(frame_size);
                if (random() % reading_interval == 0)
                    stream.arrived += read_all(stream.to);
            }
            radio.pass(step_ms);
        }
        for (const Stream& stream : streams) {
            EXPECT_TRUE(stream.arrived == stream.content);
            EXPECT_GT(stream.from.stats.bytes_resent, size / 10);
        }
        l2_disconnect(caller);
        radio.pass(60'000);
        EXPECT_EQ(read_all(caller) + read_all(called), "<DISCONNECTED><DISCONNECTED>");
        EXPECT_TRUE(radio.pool_is_whole());
    }
};

TEST_F(LossyChannel, AMegabyteCrossesInEachDirection)
{
    cross(1 << 20, max_info_length, 256, 1);
}

// Frames that are alike make repeats hard to tell from early frames, and slow readers bring in the busy states.
TEST_F(LossyChannel, TinyFramesCrossToSlowReaders)
{
    tnc_options.ipoll = 128;
    cross(2000, 1, 2, 400);
}

} // namespace
} // namespace kelo::test
