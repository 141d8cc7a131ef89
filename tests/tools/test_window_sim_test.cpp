// End to end against the simulated controller, in real time: the bytes that arrive are the
// bytes of the trace, and the pauses of the tests show as gaps on the line.
#include <cstdlib>

#include "forms/Hauptdialog.h"
#include "link/setup_block.h"
#include "tests/tools/test_window_fixture.h"
#include "tools/test_window.h"

namespace {

using testwin::Lines;

class TestWindowSimTest : public testwin::TestWindowFixture {
protected:
    void SetUp() override {
        TestWindowFixture::SetUp();
        pf::TestSetSleepScale(1);
        ASSERT_TRUE(Connect());
        // The main window's "Test" button shows and fills the window.
        pf::TestPostEvent(pf::EV_CONTROL, forms::mainWindow, forms::testButton, pf::SUB_LEFT_CLICK, 0);
        app::RunEventLoopPass();
        ASSERT_EQ(app::isTestWindowOpen, 1);
        pf::SleepMs(50);   // the identification's bytes are in
        while (pf::WaitEvent(0) != pf::EV_NONE) {}   // the window's own events
        sim.ClearReceived();
        sim.ClearLog();
    }

    // The bytes of every "write" line of a trace, in order.
    static std::vector<int> TraceBytes(const Lines& trace) {
        std::vector<int> out;
        for (const std::string& line : Writes(trace))
            for (size_t i = 6; i + 2 <= line.size(); i += 3) out.push_back(std::stoi(line.substr(i, 2), nullptr, 16));
        return out;
    }

    // Runs the click with the trace on and waits until the simulator has every traced byte.
    std::vector<OrvSim::RxByte> RunAndReceive(int button, Lines* trace) {
        *trace = TraceOf([&] { Click(button); });
        const std::vector<int> bytes = TraceBytes(*trace);
        EXPECT_TRUE(sim.WaitForReceived(bytes.size(), 2000));
        std::vector<OrvSim::RxByte> rx = sim.ReceivedBytes();
        std::vector<int> values;
        for (const OrvSim::RxByte& b : rx) values.push_back(b.value);
        EXPECT_EQ(values, bytes) << "the line carries exactly the traced bytes";
        return rx;
    }

    // People look at this picture: the window after a test, when ORV_SHOT_DIR names a folder.
    void SaveShot(const char* name) {
        if (const char* folder = std::getenv("ORV_SHOT_DIR"))
            pf::TestSaveWindowPng(forms::testWindow, std::string(folder) + "/" + name + ".png");
    }
};

TEST_F(TestWindowSimTest, CoilTestTenTimesKeepsItsPausesOnTheLine) {
    pf::SetControlState(forms::repeatTenOption, 1);
    pf::SetControlState(forms::repeatOnceOption, 0);
    orvlink::coilChargeTime = 4;
    Lines trace;
    const std::vector<OrvSim::RxByte> rx = RunAndReceive(forms::coil1TestButton, &trace);
    ASSERT_EQ(rx.size(), 40u);
    // Read times on the simulator's side jitter by a few ms (a late read shortens the next
    // gap), so each gap has a margin and the means are held closer.
    double letterGaps = 0, messageGaps = 0;
    for (int m = 0; m < 10; ++m) {
        SCOPED_TRACE("message " + std::to_string(m + 1));
        const OrvSim::RxByte* v = &rx[size_t(m) * 4];
        EXPECT_EQ(v[0].value, 'V');
        EXPECT_GE(v[1].tMs - v[0].tMs, 5.0) << "letter, then 20 ms, then the payload";
        EXPECT_LE(v[3].tMs - v[1].tMs, 5.0) << "the payload in one go";
        letterGaps += v[1].tMs - v[0].tMs;
        if (m > 0) {
            EXPECT_GE(v[0].tMs - v[-1].tMs, 80.0) << "100 ms between messages";
            messageGaps += v[0].tMs - v[-1].tMs;
        }
    }
    EXPECT_GE(letterGaps / 10, 12.0);
    EXPECT_GE(messageGaps / 9, 96.0);
    EXPECT_GE(rx.back().tMs - rx.front().tMs, 9 * 120.0 + 20.0 - 40.0);
    EXPECT_LE(rx.back().tMs - rx.front().tMs, 1200.0 + 500.0);
    EXPECT_TRUE(sim.WaitForLog("CMD V code=4 value=125", 500));
    EXPECT_EQ(pf::ControlText(forms::coil1TestButton), "Zündschalter 1");
}

TEST_F(TestWindowSimTest, FlowTestPumpsBeforeEveryPulseWithItsPausesOnTheLine) {
    tools::injectorTestPulseCount = 5;
    pf::SetControlText(forms::flowTestLong1Field, "15.0");
    pf::SetControlText(forms::flowTestShort1Field, "5.0");
    pf::TestAnswerMessage("Achtung", pf::ANS_OK);
    Lines trace;
    const std::vector<OrvSim::RxByte> rx = RunAndReceive(forms::flowTestLong1Button, &trace);
    // Pump on, then per pulse pump on and injector 1 for 15 ms (7504 units), then pump off.
    ASSERT_EQ(rx.size(), 4u * (1 + 2 * 5 + 1));
    EXPECT_GE(rx[4].tMs - rx[3].tMs, 980.0) << "one second of pump before the first pulse";
    double pulseGaps = 0;
    for (int p = 0; p < 5; ++p) {
        SCOPED_TRACE("pulse " + std::to_string(p + 1));
        const OrvSim::RxByte* pump = &rx[4 + size_t(p) * 8];
        EXPECT_EQ(pump[1].value, 1);
        EXPECT_EQ(pump[7].value, 0x50);
        if (p > 0) pulseGaps += pump[0].tMs - pump[-1].tMs;
    }
    EXPECT_GE(pulseGaps / 4, 6.0) << "10 ms after each pulse";
    EXPECT_EQ(rx[rx.size() - 1].value, 0) << "pump off last";
    EXPECT_TRUE(sim.WaitForLog("CMD V code=7 value=7504", 500));
    EXPECT_EQ(pf::ControlText(forms::flowTestLong1Button), "Test");

    tools::injectorTestPulseCount = 500;
    Return();   // the weights validated: results and consumption shown
    EXPECT_EQ(pf::ControlText(forms::measuredFlow1Text), "175.4");
    SaveShot("test-window-after-flow-test");
}

}  // namespace
