#include "mailbox/checksum.h"

#include <gtest/gtest.h>
#include <string_view>

namespace kelo {
namespace {

TEST(BinChecksum, TheByteEntersAfterTheDivision)
{
    const auto sum = [](std::string_view bytes) {
        std::uint16_t crc = 0;
        for (const char byte : bytes)
            crc = bin_crc16(byte, crc);
        return crc;
    };
    EXPECT_EQ(sum("12"), 0x3132);
    EXPECT_EQ(sum("abc"), 0x1EE4);
    EXPECT_EQ(bin_crc16(0, 0xFF00), 0x1EF0);
}

} // namespace
} // namespace kelo
