// Start-up on a 1024 x 768 desktop: the minimum-size warning with the largest window size.
#include <cstdlib>

#include "tests/app/shell_fixture.h"

namespace {

// The test main starts the platform with the screen named here (read before main runs).
const bool smallScreenChosen = (setenv("ORV_TEST_SCREEN", "screen-1024x768.json", 1), true);

TEST(SmallScreen, StartUpWarnsWith950By780AndContinues) {
    ASSERT_TRUE(smallScreenChosen);
    ASSERT_EQ(pf::DesktopHeight(), 768);
    std::string dir = shelltest::FreshDirectory("orv-small");
    pf::SetProgramDirectoryOverride(dir);
    pf::TestAnswerMessage("Achtung", pf::ANS_OK);
    pf::TestAnswerMessage("ORVstudio", pf::ANS_OK);          // no settings file yet
    app::StartUp();
    std::vector<pf::ModalRecord> boxes = pf::TestModalLog();
    ASSERT_FALSE(boxes.empty());
    EXPECT_EQ(boxes[0].title, "Achtung");
    EXPECT_EQ(boxes[0].text,
              "Für die ORVstudio wird folgende \rMindestbildschirmgröße empfohlen:\r\rBreite * Höhe:   950 * 780\r");
    EXPECT_EQ(shelltest::CountModals("Achtung"), 1);
    std::error_code ec;
    std::filesystem::remove_all(dir, ec);
}

}  // namespace
