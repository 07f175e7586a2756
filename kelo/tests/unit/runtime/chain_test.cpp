#include "runtime/chain.h"

#include "tests/support/files.h"

#include <gmock/gmock.h>

namespace kelo {
namespace {

using Bytes = std::vector<uint8_t>;
using Lengths = std::vector<size_t>;

Bytes pattern(size_t size)
{
    Bytes bytes(size);
    for (size_t i = 0; i < size; ++i)
        bytes[i] = static_cast<uint8_t>(i % 251);
    return bytes;
}

// The pattern, cut into segments of the given lengths.
buffer* chain_of(const Lengths& lengths)
{
    const Bytes bytes = pattern(2000);
    ByteReader source(bytes);
    buffer* head = nullptr;
    for (const size_t length : lengths) {
        chain_writer writer;
        chain_wopen(writer);
        chain_write(writer, source.bytes(length));
        if (head)
            chain_link(head, writer.head);
        else
            head = writer.head;
    }
    return head;
}

Lengths lengths_of(const buffer* head)
{
    Lengths lengths;
    for (; head; head = head->next_segment)
        lengths.push_back(head->length);
    return lengths;
}

Bytes content_of(const buffer* head)
{
    chain_reader reader;
    chain_ropen(reader, head);
    Bytes bytes(2000);
    bytes.resize(chain_read(reader, bytes));
    return bytes;
}

class Chain : public testing::Test {
protected:
    Chain() { buf_init(usual_reserve, 60); }
    ~Chain() override { EXPECT_EQ(buf_avail(), buf_total()); }
};

TEST_F(Chain, ASegmentIsTakenOnlyWhenAByteNeedsIt)
{
    const Bytes bytes = pattern(600);
    chain_writer writer;
    chain_wopen(writer, 1000, 1000);
    chain_write(writer, ByteView(bytes).first(256));
    EXPECT_EQ(lengths_of(writer.head), Lengths{256});
    chain_write(writer, ByteView(bytes).subspan(256));
    EXPECT_EQ(lengths_of(writer.head), (Lengths{256, 256, 88}));
    EXPECT_EQ(content_of(writer.head), bytes);
    chain_wfree(writer);
}

TEST_F(Chain, AppendingToAFrameStaysInsideItsDataArea)
{
    buffer* frame = getbuf();
    frame->address_length = 200;
    frame->length = 4;
    chain_writer writer;
    chain_wappend(writer, frame);
    chain_write(writer, pattern(200));
    EXPECT_EQ(lengths_of(frame), (Lengths{buffer_data_size - 202, 406 - buffer_data_size}));
    buf_discard(frame);
}

TEST_F(Chain, SkippingAndCopyingCrossEmptySegmentsAndStopAtTheEnd)
{
    const OwnedBuffer source(chain_of({100, 0, 0, 200, 50}));
    chain_reader reader;
    chain_writer writer;
    chain_ropen(reader, source.get());
    chain_wopen(writer);
    EXPECT_EQ(chain_skip(reader, 90), 90U);
    EXPECT_EQ(chain_copy(writer, reader, 220), 220U);
    EXPECT_EQ(chain_skip(reader, 1000), 40U);
    EXPECT_EQ(chain_copy(writer, reader, 1), 0U);
    const Bytes bytes = pattern(310);
    EXPECT_EQ(content_of(writer.head), Bytes(bytes.begin() + 90, bytes.end()));
    chain_wfree(writer);
}

TEST_F(Chain, ADuplicateHoldsEverythingAndSharesNothing)
{
    OwnedBuffer original(chain_of({256, 30}));
    original->port = 7;
    const OwnedBuffer copy(chain_dup(original.get()));
    original.reset();
    EXPECT_EQ(copy->port, 7);
    EXPECT_EQ(content_of(copy.get()), pattern(286));
    EXPECT_EQ(chain_dup(nullptr), nullptr);
}

TEST_F(Chain, ResegmentingLeavesRoomForTheSegmentBytes)
{
    const std::pair<Lengths, Lengths> cases[] = {
        {{256}, {256}},           {{100, 156}, {256}},    {{100, 200}, {100, 200}},
        {{254, 255}, {254, 255}}, {{256, 44}, {254, 46}}, {{10, 256, 256}, {254, 255, 13}},
    };
    for (const auto& [before, after] : cases) {
        const OwnedBuffer head(chain_of(before));
        head->pid() = 0xCC;
        head->port = 3;
        const chain_stats stats = chain_resegment(head.get());
        EXPECT_EQ(lengths_of(head.get()), after);
        EXPECT_EQ(stats.later_segments, after.size() - 1);
        EXPECT_EQ(content_of(head.get()), pattern(stats.total));
        EXPECT_EQ(head->pid(), 0xCC);
        EXPECT_EQ(head->port, 3);
    }
    EXPECT_EQ(test::logged(), "");
}

TEST_F(Chain, FreeingStopsAtASegmentThatIsFreeAlready)
{
    buffer* head = chain_of({1, 1});
    freebuf(head->next_segment);
    EXPECT_TRUE(freesbuf(head));
    EXPECT_THAT(test::logged(), testing::HasSubstr("freesbuf 2:Buffer already in Queue"));
}

} // namespace
} // namespace kelo
