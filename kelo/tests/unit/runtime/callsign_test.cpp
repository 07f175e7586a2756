#include "runtime/callsign.h"

#include <gtest/gtest.h>

#include <vector>

namespace kelo {
namespace {

// DB0XYZ from DL1ABC-7 via ONE (has repeated) and TWO-15, as a command.
const std::vector<std::uint8_t> wire_path = {
    0x88, 0x84, 0x60, 0xB0, 0xB2, 0xB4, 0xE0, 0x88, 0x98, 0x62, 0x82, 0x84, 0x86, 0x6E,
    0x9E, 0x9C, 0x8A, 0x40, 0x40, 0x40, 0xE0, 0xA8, 0xAE, 0x9E, 0x40, 0x40, 0x40, 0x7F,
};

TEST(Callsign, TextIsNormalisedByParsing)
{
    const std::pair<const char*, const char*> cases[] = {
        {"nocall-0", "NOCALL"},   {"  ab-1 rest", "AB-1"}, {"NOCALL-15", "NOCALL-15"}, {"NOCALL-16", "NOCALL"},
        {"ABCDEFGH-2", "ABCDEF"}, {"AB-123", "AB-12"},     {"ABCDEF7", "ABCDEF-7"},    {"", ""},
    };
    for (const auto& [typed, shown] : cases)
        EXPECT_EQ(ax25_ntoa(ax25_aton(typed)).view(), shown) << typed;
    EXPECT_EQ(ax25_ntoa_call(ax25_aton("ab-1")).view(), "AB");
}

TEST(Callsign, ComparisonIgnoresFlagBits)
{
    ax25_addr flagged = ax25_aton("AB-1");
    flagged.ssid_byte ^= ssid_command | ssid_end | ssid_not_dama;
    EXPECT_TRUE(ax25_cmp(flagged, ax25_aton("AB-1")));
    EXPECT_FALSE(ax25_cmp(flagged, ax25_aton("AB-2")));
    EXPECT_TRUE(ax25_cmpcall(flagged, ax25_aton("AB-2")));
    EXPECT_EQ(ax25_copy(flagged).ssid_byte, 0x62);
}

TEST(Callsign, AValidCallNeedNotBeSafeAsAFileName)
{
    EXPECT_TRUE(ax25_valid(ax25_aton("A/../.")));
    EXPECT_FALSE(ax25_valid(ax25_aton("#ALIAS")));
    EXPECT_FALSE(ax25_valid(ax25_addr{}));
    EXPECT_TRUE(ax25_is_alphanumeric(ax25_aton("DL1A-3")));
    for (const char* call : {"A/../.", "A;B", ""})
        EXPECT_FALSE(ax25_is_alphanumeric(ax25_aton(call))) << call;
}

TEST(Path, IsReadScannedAndWrittenBack)
{
    const auto path = ax25_read_path(wire_path);
    ASSERT_TRUE(path);
    EXPECT_EQ(ax25_ntoa(path->source).view(), "DL1ABC-7");
    EXPECT_EQ(ax25_ntoa(digi_heardfrom(*path)).view(), "ONE");
    EXPECT_EQ(ax25_ntoa(digi_next(*path)).view(), "TWO-15");

    std::vector<std::uint8_t> written(wire_path.size());
    EXPECT_EQ(ax25_write_path(written, *path), wire_path.size());
    EXPECT_EQ(written, wire_path);
}

TEST(Path, MalformedFieldsAreRefused)
{
    const auto ending_at = [](std::size_t length) {
        std::vector<std::uint8_t> frame(100, ax25_fill);
        frame[length - 1] |= ssid_end;
        return ax25_read_path(frame).has_value();
    };
    for (std::size_t length = 1; length <= 100; ++length)
        EXPECT_EQ(ending_at(length), length >= 14 && length <= 70 && length % 7 == 0) << length;
    EXPECT_FALSE(ax25_read_path(std::span(wire_path).first(27)));
}

TEST(Path, ReplyRunsBackwards)
{
    ax25_path reply = l2_replyaddr(*ax25_read_path(wire_path));
    ax25_setcr(reply, false);
    EXPECT_EQ(ax25_ntoa(reply.dest).view(), "DL1ABC-7");
    EXPECT_EQ(reply.dest.ssid_byte, 0x6E);
    EXPECT_EQ(reply.source.ssid_byte, 0xE0);
    EXPECT_EQ(ax25_ntoa(digi_heardfrom(reply)).view(), "TWO-15");
    EXPECT_EQ(ax25_ntoa(digi_next(reply)).view(), "ONE");
}

} // namespace
} // namespace kelo
