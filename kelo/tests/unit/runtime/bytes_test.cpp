#include "runtime/bytes.h"

#include <gtest/gtest.h>

#include <array>

namespace kelo {
namespace {

using namespace std::string_view_literals;

constexpr std::string_view sample = "\x81\x82\x83\x83\x82\x84\x85\x86\x87\x87\x86\x85\x84"
                                    "AB\0\0LO"sv;

TEST(Bytes, WriterLaysOutFieldsInTheStatedOrder)
{
    std::array<uint8_t, 32> area;
    area.fill(0xEE);
    ByteWriter out(area);
    out.u8(0x81);
    out.u16_be(0x8283);
    out.u16_le(0x8283);
    out.u32_be(0x84858687);
    out.u32_le(0x84858687);
    out.text("AB", 4);
    out.text("LONG", 2);
    EXPECT_TRUE(out.ok());
    EXPECT_EQ(text_of(out.written()), sample);
}

TEST(Bytes, ReaderTakesTheSameFieldsBack)
{
    ByteReader in(bytes_of(sample));
    EXPECT_EQ(in.u8(), 0x81);
    EXPECT_EQ(in.u16_be(), 0x8283);
    EXPECT_EQ(in.u16_le(), 0x8283);
    EXPECT_EQ(in.u32_be(), 0x84858687);
    EXPECT_EQ(in.u32_le(), 0x84858687);
    EXPECT_EQ(in.text(4), "AB");
    EXPECT_EQ(in.text(2), "LO");
    EXPECT_TRUE(in.ok() && in.empty());
}

TEST(Bytes, AFieldThatDoesNotFitFailsEverythingAfterIt)
{
    std::array<uint8_t, 3> area{1, 2, 3};
    ByteReader in(area);
    EXPECT_EQ(in.u32_be(), 0U);
    EXPECT_EQ(in.u8(), 0);
    EXPECT_FALSE(in.ok());

    ByteWriter out(area);
    out.u32_le(0);
    out.u8(0);
    EXPECT_FALSE(out.ok());
    EXPECT_EQ(area, (std::array<uint8_t, 3>{1, 2, 3}));
}

} // namespace
} // namespace kelo
