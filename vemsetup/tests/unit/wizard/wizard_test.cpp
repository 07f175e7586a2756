#include "wizard/backdrop.h"
#include "wizard/page.h"
#include "wizard/setup_main.h"

#include <gmock/gmock.h>

namespace vemsetup {
namespace {

TEST(Page, ASlideEndsHoweverShortItIs)
{
    EXPECT_THAT(slide_positions(10, 6), testing::ElementsAre(9, 8, 7));
    EXPECT_THAT(slide_positions(5, 5), testing::IsEmpty());
    EXPECT_EQ(slide_positions(-300, 500).size(), 19u);
}

TEST(Backdrop, SlotsFormAGrid)
{
    const auto place = [](Slot slot, SlotLayout layout = {.margin = {20, 10}}) {
        const RECT rectangle = slot_rectangle(slot, layout, {101, 51}, {800, 600});
        return std::vector{rectangle.left, rectangle.top, rectangle.right, rectangle.bottom};
    };
    EXPECT_THAT(place(Slot::centre), testing::ElementsAre(350, 275, 451, 326));
    EXPECT_THAT(place(Slot::top_right), testing::ElementsAre(679, 10, 780, 61));
    EXPECT_THAT(place(Slot::bottom_left), testing::ElementsAre(20, 539, 121, 590));
    EXPECT_THAT(place(Slot::bottom, {.full_width = true}), testing::ElementsAre(0, 549, 800, 600));
    EXPECT_THAT(place(Slot::right, {.full_height = true}), testing::ElementsAre(699, 0, 800, 600));
}

TEST(SetupMain, RestartsOnlyOnRequest)
{
    static int restarts;
    restarts = 0;
    carry_out({}, [] { ++restarts; });
    EXPECT_EQ(restarts, 0);
    carry_out({.restart = true}, [] { ++restarts; });
    EXPECT_EQ(restarts, 1);
}

} // namespace
} // namespace vemsetup
