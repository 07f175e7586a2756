#include "flexnet/dest_command.h"
#include "flexnet/destinations.h"
#include "flexnet/paths.h"
#include "flexnet/updates.h"
#include "tests/support/flexnet_partner.h"

#include <gtest/gtest.h>

namespace kelo::test {
namespace {

constexpr std::uint32_t round_ms = 21000;

struct Flexnet : testing::Test {
    FlexnetNode node{16};
    FlexnetPartner left{node, "LEFT"};
    FlexnetPartner right{node, "RIGHT"};

    Flexnet()
    {
        left.up();
        right.up();
    }

    static int time_to(std::string_view call) { return fdest_time(ax25_aton(call)); }

    static std::string news(FlexnetPartner& partner)
    {
        fl_senddests(*partner.entry);
        return partner.heard();
    }

    static std::string dest(std::string_view arguments)
    {
        FakeUser user;
        dest_cmd(arguments);
        return user.output;
    }
};

TEST_F(Flexnet, APartnerIsGreetedProbedAndEnteredWithItsLinkTime)
{
    FlexnetPartner fresh(node, "NEW-2", "+");
    EXPECT_EQ(fresh.greeting, "00%!\r");
    EXPECT_EQ(fresh.say("05%!\r"), "");
    EXPECT_EQ(fresh.say("2   "), "1600\r");

    ASSERT_TRUE(run_until([&] { return !fresh.link.send_ring.empty(); }));
    EXPECT_EQ(fresh.heard(), "2" + std::string(240, ' '));
    run_for(1000);
    fresh.say("130\r");
    EXPECT_EQ(time_to("NEW-5"), 2000 + (1000 + 3000) / 200);
    EXPECT_EQ(time_to("NEW-1"), flexnet_unknown);

    run_for(70000);
    fresh.say("10\r");
    EXPECT_EQ(time_to("NEW-5"), 2020);
}

TEST_F(Flexnet, RoutesArePassedOnWhenTheyChangeEnoughAndNeverBack)
{
    struct Step {
        const char *learned, *announced;
    };
    for (const Step& step : {Step{"3FAR   07100 \r", "3FAR   07122 \r"},
                             {"3FAR   0785 \r", ""},
                             {"3FAR   07110 \r", "3FAR   07133 \r"},
                             {"3FAR   0760 \r", "3FAR   0777 \r"},
                             {"3FAR   070 \r", "3FAR   070 \r"},
                             {"3FAR   070 \r", ""}}) {
        left.say(step.learned);
        EXPECT_EQ(news(right), step.announced) << step.learned;
        EXPECT_EQ(news(left), "");
    }
}

TEST_F(Flexnet, APartnerGetsNothingAboveItsLimitOrWorseThanItsOwnRoute)
{
    right.say("4200\r");
    right.say("3NEAR  00125 \r");
    left.say("3FAR   00200 NEAR  00100 \r");
    EXPECT_EQ(news(right), "");
    right.say("465535\r");
    EXPECT_EQ(right.entry->state.partner_limit, flexnet_unreachable);
    EXPECT_EQ(news(right), "3FAR   00235 \r");
}

TEST_F(Flexnet, BadEntriesEndAnUpdateAndHugeTimesAreNoRoutes)
{
    FlexnetPartner deaf(node, "DEAF", "!");
    deaf.up().say("3A     0010 \r");
    left.say("3B     0010 C     5410 D     0010 \r");
    left.say("3E     00-10 F     0010 \r");
    left.say("3G     0Z10 \r");
    left.say("3B     0065546 \r");
    for (const char* call : {"A", "B", "C-4", "D", "E", "F", "G"})
        EXPECT_EQ(time_to(call), flexnet_unknown) << call;
}

TEST_F(Flexnet, TheTokenIsHandedOverAskedForAndAskedForAgain)
{
    left.say("3FAR   0010 \r");
    EXPECT_EQ(right.say("3+\r"), "3FAR   0021 -\r");
    EXPECT_EQ(right.say("3+\r"), "3-\r");

    left.say("3FAR   0080 \r");
    EXPECT_EQ(news(right), "3+\r");
    EXPECT_EQ(news(right), "");
    std::string later;
    for (std::uint32_t waited = 0; waited < 360000 + 4 * round_ms; waited += round_ms) {
        run_for(round_ms);
        later += right.heard();
    }
    EXPECT_NE(later.find("3+\r"), later.npos);

    right.say("3-\r");
    EXPECT_EQ(news(right), "3FAR   00100 \r");
}

TEST_F(Flexnet, ALostLinkTakesItsRoutesWithIt)
{
    left.say("3FAR   0010 \r");
    right.say("3FAR   0050 \r");
    EXPECT_EQ(time_to("FAR"), 10);
    fl_linkdown(left.link);
    EXPECT_EQ(time_to("FAR"), 50);
}

TEST_F(Flexnet, AFullTableLowersTheLimitAndAnEmptiedOneRaisesItAgain)
{
    for (int number = 1; number <= 20; ++number)
        fl_setdesttime({{'D', char('A' + number), ' ', ' ', ' ', ' '}}, *left.entry, number < 13 ? 1 : 30);
    EXPECT_EQ(fdest_table().size(), 16U);
    run_for(round_ms);
    EXPECT_EQ(fdest_accept_limit(), 1);
    EXPECT_NE(left.heard().find("41\r"), std::string::npos);

    fl_linkdown(left.link);
    ASSERT_TRUE(run_until([] { return fdest_accept_limit() > 1; }, 3 * 3600000));
    run_for(1000);
    EXPECT_TRUE(fdest_table().empty());
}

TEST_F(Flexnet, QueriesGoOnAndAnswersComeBack)
{
    left.say("3START 0010 \r");
    right.say("3FAR   0010 RIGHT 0010 \r");
    struct Case {
        const char *query, *forwarded, *answered;
    };
    for (const Case& c :
         {Case{"6!    3START NODE FAR\r", "6\"    3START NODE RIGHT FAR\r", ""},
          {"6!`   3START NODE FAR\r", "6\"`   3START NODE RIGHT FAR\r", "7\"`   3START NODE (10) RIGHT FAR\r"},
          {"6!    3START NODE RIGHT\r", "", "7\"    3START NODE RIGHT\r"},
          {"6!    3LEFT NODE NODE\r", "", "7\"    3LEFT NODE NODE\r"},
          {"6!`   3START NODE\r", "", "7\"`   3START NODE\r"},
          {"6Q    3START NODE FAR\r", "", ""},
          {"6!    3START NODE NOBODY\r", "", ""},
          {"6!    3START NOBODY\r", "", ""},
          {"6!    3\r", "", ""}}) {
        EXPECT_EQ(left.say(c.query), c.answered) << c.query;
        EXPECT_EQ(right.heard(), c.forwarded) << c.query;
    }
    right.say("7#    3START NODE RIGHT FAR\r");
    EXPECT_EQ(left.heard(), "7$    3START NODE RIGHT FAR\r");
    left.say("3START 000 \r");
    EXPECT_EQ(right.say("7#    3START NODE RIGHT FAR\r"), "") << "back where it came from";

    left.say("6!    3NODE START NODE FAR\r");
    EXPECT_EQ(time_to("FAR"), flexnet_unknown);
}

TEST_F(Flexnet, APartnerAskingForTheNodeIsAnsweredAtEveryLinkUp)
{
    ASSERT_TRUE(run_until([&] { return !left.link.send_ring.empty(); }));
    left.heard();
    left.say("110\r");
    ASSERT_LT(time_to("LEFT"), flexnet_unreachable);

    fl_linkdown(left.link);
    EXPECT_EQ(time_to("LEFT"), flexnet_unknown);
    fl_linkup(left.link);
    EXPECT_EQ(left.heard(), "00%!\r");
    EXPECT_EQ(left.say("6!    3LEFT NODE\r"), "7\"    3LEFT NODE\r");
    left.say("00%!\r");
    EXPECT_EQ(left.say("6!`   3LEFT NODE\r"), "7\"`   3LEFT NODE\r");
}

TEST_F(Flexnet, APathIsLedThroughThePartnerAndItsDigipeaters)
{
    left.entry->via[0] = ax25_aton("HILL");
    left.entry->port = 1;
    left.say("3FAR   0030 \r");
    const std::pair<const char*, const char*> cases[] = {
        {"U>FAR", "U>FAR,HILL,LEFT"},
        {"U>LEFT", "U>LEFT,HILL"},
        {"U>X,NODE*,FAR,Y", "U>X,NODE*,HILL,LEFT,FAR,Y"},
        {"U>FAR,1*,2*,3*,4*,5*,6*,7*,NODE*", "U>FAR,1*,2*,3*,4*,5*,6*,7*,NODE*"},
    };
    for (const auto& [given, led] : cases) {
        SentFrame frame{0, make_frame("SABM+", given)};
        ax25_path path = *ax25_read_path(frame.bytes);
        EXPECT_EQ(fl_digiport(path), 1);
        frame.bytes.resize(path.length() + 1);
        ax25_write_path(frame.bytes, path);
        EXPECT_EQ(frame.path(), led);
    }

    l2link link;
    link.remote() = ax25_aton("NOBODY");
    EXPECT_EQ(fl_route(link), 0U);
    link.remote() = ax25_aton("FAR");
    EXPECT_EQ(fl_route(link), 3000U);
}

TEST_F(Flexnet, DestListsAndShows)
{
    left.say("3FAR   0730 FAST  225 QUIET 004999 \r");
    right.say("3FAR   0740 NEAR  001 \r");
    EXPECT_EQ(dest(""), "FAR     0-7     30  FAST    2-2      5  NEAR    0-0      1\r");
    EXPECT_EQ(dest("fas"), "FAST    2-2      5\r");
    EXPECT_EQ(dest("< right"), "NEAR    0-0      1\r");
    EXPECT_EQ(dest("far-3 *"), "*** FAR    (0-7) T=30\r    LEFT         30\r    RIGHT        40\r");
    EXPECT_TRUE(
        dest("+").starts_with("Call   SSIDS  time      LEFT     RIGHT\rFAR     0-7     30        30        40\r"));

    dest("far >");
    EXPECT_EQ(left.heard(), "6!`   0NODE LEFT FAR\r");
}

} // namespace
} // namespace kelo::test
