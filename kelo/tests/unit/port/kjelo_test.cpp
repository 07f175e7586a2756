#include "tests/unit/port/port_fixture.h"

namespace kelo::test {
namespace {

using Kjelo = SerialTest;

const Bytes frame = hex("41 02 03 10 C0 FF");
const Bytes on_line = hex("02 41 10 02 10 03 10 10 C0 FF 03 15");

TEST_F(Kjelo, FramesAreEscapedAndSummed)
{
    EXPECT_EQ(attach_line("kjelo 7/1"), Bytes());
    EXPECT_EQ(port_txdelay(7, 100), 100);
    port_send(7, frame);
    EXPECT_EQ(line.read(), on_line);

    exchange(join({hex("55 03"), on_line, hex("02"), Bytes(max_frame_size), hex("03 00")}));
    EXPECT_EQ(received(), (Received{{7, frame}, {7, Bytes(max_frame_size)}}));
}

TEST_F(Kjelo, BadFramesAreLoggedAndTheNextOneIsTaken)
{
    attach_line("kjelo 7/1");
    const std::pair<Bytes, std::string> cases[] = {
        {hex("02 41 03 42"), "Checksum wrong. Calc: 41, received: 42.\n"},
        {hex("02 41 03"), "Checksum wrong. Calc: 41, received: 2.\n"},
        {hex("02 41 41"), "received STX in frame at pos 2.\n"},
        {hex("02 10 41 03 41"), "Format error: DLE 41\n"},
        {join({hex("02"), Bytes(329), hex("03 00")}), "Frame too long: 328 byte\n"},
    };
    for (const auto& [bad, logged] : cases) {
        exchange(join({bad, on_line}));
        EXPECT_EQ(log(), logged);
        EXPECT_EQ(received(), (Received{{7, frame}}));
    }
}

} // namespace
} // namespace kelo::test
