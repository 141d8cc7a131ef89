// Main of every test executable: the platform starts headless on Qt's offscreen screen
// in test mode, so no box or dialog ever blocks a test.
#include <cstdlib>
#include <string>

#include <gtest/gtest.h>

#include "platform/pf.h"

static void FailFromPlatform(const pf::Text& message) { ADD_FAILURE() << message; }

// Every test starts with the platform's seams as in a fresh process, so a binary run whole
// behaves like ctest's one process per test. Program state is reset by the fixtures.
class PlatformReset : public ::testing::EmptyTestEventListener {
    void OnTestStart(const ::testing::TestInfo&) override {
        pf::TestReset();
        pf::TestSetFailureCallback(FailFromPlatform);
    }
};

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
    ::testing::UnitTest::GetInstance()->listeners().Append(new PlatformReset);
    return RUN_ALL_TESTS();
}
