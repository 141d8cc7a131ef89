// Main of the real-input test executables: a private Xvfb first, then the platform on Qt's
// xcb plugin in test mode. ORV_TEST_DISPATCHER=unix picks Qt's Unix event dispatcher
// (QT_NO_GLIB), anything else its default one.
#include <cstdlib>
#include <cstring>
#include <string>

#include <gtest/gtest.h>

#include "platform/pf.h"
#include "tests/support/x_input.h"

static void FailFromPlatform(const pf::Text& message) { ADD_FAILURE() << message; }

int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    if (GTEST_FLAG_GET(list_tests)) return RUN_ALL_TESTS();   // test discovery needs no server
    const char* dispatcher = std::getenv("ORV_TEST_DISPATCHER");
    if (dispatcher && std::strcmp(dispatcher, "unix") == 0)
        setenv("QT_NO_GLIB", "1", 1);
    else
        unsetenv("QT_NO_GLIB");
    if (!realx::StartServer(1280, 1024)) {
        std::fprintf(stderr, "no X server: %s\n", realx::LastError().c_str());
        return 1;
    }
    setenv("QT_QPA_PLATFORM", "xcb", 1);
    pf::InitPlatform();
    pf::TestEnable();
    pf::TestSetFailureCallback(FailFromPlatform);
    const int result = RUN_ALL_TESTS();
    realx::StopServer();
    return result;
}
