// The desktop of two screens: the primary one of 1280 x 1024 and one of 1024 x 768 to its
// left, 128 pixels lower.
#include <cstdlib>

#include <gtest/gtest.h>

#include "platform/pf_windows.h"

namespace {

// The test main starts the platform with the screens named here (read before main runs).
const bool twoScreensChosen = (setenv("ORV_TEST_SCREEN", "screen-two-screens.json", 1), true);

TEST(TwoScreens, AvailableAreaSpansBothScreensAndTheSizeIsThePrimaryOne) {
    ASSERT_TRUE(twoScreensChosen);
    EXPECT_EQ(pf::DesktopWidth(), 1280);
    EXPECT_EQ(pf::DesktopHeight(), 1024);
    const pf::ScreenArea area = pf::DesktopAvailableArea();
    EXPECT_EQ(area.x, -1024);
    EXPECT_EQ(area.y, 0);
    EXPECT_EQ(area.width, 2304);
    EXPECT_EQ(area.height, 1024);
}

}  // namespace
