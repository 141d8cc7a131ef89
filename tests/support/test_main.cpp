// Main of every test executable: the platform starts headless on Qt's offscreen screen
// in test mode, so no box or dialog ever blocks a test.
#include <cstdlib>
#include <string>

#include <gtest/gtest.h>

#include "platform/pf.h"

static void FailFromPlatform(const pf::Text& message) { ADD_FAILURE() << message; }

int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    // A test may pick another screen before the platform starts (ORV_TEST_SCREEN).
    const char* screen = std::getenv("ORV_TEST_SCREEN");
    std::string file = std::string(ORV_TEST_SCREEN_DIR) + "/" + (screen ? screen : "screen-1280x1024.json");
    // ORV_TEST_QPA=xcb runs a test on a real X server (e.g. under xvfb-run) to compare.
    const char* qpa = std::getenv("ORV_TEST_QPA");
    setenv("QT_QPA_PLATFORM", qpa ? qpa : ("offscreen:configfile=" + file).c_str(), 1);
    setenv("QT_QPA_OFFSCREEN_NO_GLX", "1", 1);
    pf::InitPlatform();
    pf::TestEnable();
    pf::TestSetFailureCallback(FailFromPlatform);
    return RUN_ALL_TESTS();
}
