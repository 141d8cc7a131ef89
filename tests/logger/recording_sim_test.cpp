// A recording against the simulated controller through the real start-up and event loop:
// logger and COM periods of 100 ms, so the live poll must go on between the logger ticks.
#include "app/settings.h"
#include "forms/logger.h"
#include "logger/log_table.h"
#include "tests/app/shell_fixture.h"
#include "tests/e2e/road_fixture.h"

namespace {

using shelltest::ReadLines;

class RecordingRoad : public e2e::RoadFixture {};

TEST_F(RecordingRoad, RpmStepsOfTheControllerAppearInTheRecordsAfterThem) {
    StartProgram();
    EXPECT_EQ(pf::WindowWidth(forms::loggerWindow), 920);
    EXPECT_EQ(pf::WindowHeight(forms::loggerWindow), 595);
    Connect();
    app::loggerTimerMs = 100;
    app::comTimerMs = 100;
    ASSERT_EQ(sim.Command("set live rpm=1000"), "OK");
    ASSERT_TRUE(RunUntil([] { return orvlink::rpmClamped == 1000; }, 10));
    Click(forms::loggerButton);
    ASSERT_TRUE(pf::IsWindowShown(forms::loggerWindow));
    Click(forms::startLogButton);
    ASSERT_EQ(logger::isLogging, 1);

    ASSERT_TRUE(RunUntil([] { return logger::logRecordCount >= 10; }, 60));
    const float firstStep = float(pf::TickMs() - logger::logStartMs);
    ASSERT_EQ(sim.Command("set live rpm=3000"), "OK");
    ASSERT_TRUE(RunUntil([] { return logger::logRecordCount >= 20; }, 60));
    const float secondStep = float(pf::TickMs() - logger::logStartMs);
    ASSERT_EQ(sim.Command("set live rpm=6000"), "OK");
    ASSERT_TRUE(RunUntil([] { return logger::logRecordCount >= 30; }, 60));
    Click(forms::stopLogButton);
    ASSERT_EQ(logger::isLogging, 0);

    // A record shows the value of the last poll before it: the old speed until the step, the
    // new one soon after it.
    const float settle = 400.0f;   // two poll periods and room for a loaded machine
    int late[3] = {0, 0, 0};
    for (int32_t n = 1; n <= logger::logRecordCount; ++n) {
        const float t = logger::LogSample(0, n), rpm = logger::LogSample(1, n);
        SCOPED_TRACE("record " + std::to_string(n) + " at " + std::to_string(t) + " ms");
        if (n > 1) {
            EXPECT_GT(t, logger::LogSample(0, n - 1));
        }
        if (t < firstStep) {
            EXPECT_EQ(rpm, 1000.0f);
        }
        if (t > firstStep + settle && t < secondStep) { EXPECT_EQ(rpm, 3000.0f); ++late[1]; }
        if (t > secondStep + settle) { EXPECT_EQ(rpm, 6000.0f); ++late[2]; }
    }
    EXPECT_GE(late[1], 3);
    EXPECT_GE(late[2], 3);

    // The file holds the same records.
    const std::vector<std::string> lines = ReadLines(logger::logFolder + logger::logFileName);
    ASSERT_EQ(int(lines.size()), 11 + logger::logRecordCount);
    const std::string& last = lines.back();
    EXPECT_EQ(last.substr(last.find(','), 6), ",6000,");
}

}  // namespace
