#include "daemons/call_check.h"
#include "runtime/callsign.h"
#include "tests/support/fake_connection.h"
#include "tests/support/files.h"

#include <gtest/gtest.h>

namespace kelo {
namespace {

bool is_taken(std::string_view call, int port = 0, char layer = 'L')
{
    return chk_connect(ax25_aton(call), port, layer);
}

TEST(CallCheck, TakesWhatIsNoCallsign)
{
    test::start_sessions();
    for (const char* call : {"A1", "12345", "ABCDE", "A1/B"})
        EXPECT_TRUE(is_taken(call)) << call;
    for (const char* call : {"AB1CD-5", "A1B", "IGATEX"})
        EXPECT_FALSE(is_taken(call)) << call;

    ax25_addr lower_case = ax25_aton("AB1CD");
    lower_case.call[0] = 'a' << 1;
    EXPECT_TRUE(chk_connect(lower_case, 0, 'L'));
}

TEST(CallCheck, LetsTheFirstMatchingLineDecide)
{
    test::start_sessions();
    test::write_file("callchk.net", "#AB*\r\n\r\nX1OK 1\r\nx*\r\n2:AB1C* 1\r\nIGATE?\r\n");
    EXPECT_FALSE(is_taken("X1OK"));
    EXPECT_TRUE(is_taken("X1NO"));
    EXPECT_TRUE(is_taken("IGATEX"));
    EXPECT_FALSE(is_taken("AB1CD", 2));

    test::FakeConnection first("AB1CD-1");
    first.connect();
    EXPECT_TRUE(is_taken("AB1CD", 2));
    EXPECT_FALSE(is_taken("AB1CD", 1));
    EXPECT_FALSE(is_taken("AB1CD", 2, 'N'));
}

} // namespace
} // namespace kelo
