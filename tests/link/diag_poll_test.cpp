// Diagnostic poll steps on the windows: trigger checks with their indicator, link timing with
// its rings, and the expert values read with "P" from the simulated controller.
#include <gtest/gtest.h>

#include <QImage>

#include <array>
#include <cstdio>
#include <string>
#include <vector>

#include "app/globals.h"
#include "forms/Testdialog.h"
#include "forms/expertdialog.h"
#include "link/diag_poll.h"
#include "link/link.h"
#include "link/setup_block.h"
#include "platform/pf.h"
#include "platform/pf_test.h"
#include "tests/link/link_fixture.h"
#include "tools/test_window.h"

namespace {

using Strings = std::vector<std::string>;

// Gives these tests their own suite name on top of LinkFixture, which supplies the simulator `sim`
// and `Connect()`.
class DiagPollTest : public LinkFixture {};

// Takes a new image of the indicator canvas at each call, so it reads what the latest check drew.
// The alpha byte is forced to 0xFF, leaving red, green and blue to decide a comparison; callers do
// the same to the background colour.
pf::Colour Pixel(int x, int y) {
    QImage image = pf::TestCanvasImage(forms::triggerCheckCanvas);
    return pf::Colour(image.pixel(x, y)) | 0xFF000000u;
}

}  // namespace

// The rows run on the same windows in their order, and the last one depends on this: signal 7
// writes no text, so the "Ok" of the row before stays, yet it does not count as passed. The tooth
// total is counted teeth + gaps + 1: 58 + 1 + 1 = 60 and 57 + 2 + 1 = 60. It is compared with the
// wheel (36 gives "60 falsch"), while the revolution is compared with that total, so it is still
// "Ok" there. With 0 counted teeth both show "--".
TEST_F(DiagPollTest, TriggerChecksTextsAndIndicator) {
    struct Case {
        int rpm, gap, tooth, gapCount, wheel, signal, teeth, revolution;
        const char *gapText, *signalText, *teethText, *revolutionText;
        int passed;
    } cases[] = {
        {3000, 2000, 1000, 1, 60, 1, 58, 60, "1.00 Ok", "Ok", "60 Ok", "Ok", 4},
        {3000, 2400, 1000, 1, 60, 1, 58, 60, "1.40", "Ok", "60 Ok", "Ok", 3},
        {0, 2000, 1000, 1, 60, 1, 58, 60, "--", "Ok", "60 Ok", "Ok", 3},          // engine stands
        {3000, 2000, 0, 1, 60, 1, 58, 60, "--", "Ok", "60 Ok", "Ok", 3},          // no tooth time
        {3000, 3000, 1000, 2, 60, 1, 57, 59, "2.00 Ok", "Ok", "60 Ok", "falsch", 3},
        {3000, 3000, 1000, 2, 36, 0, 57, 60, "2.00 Ok", "--", "60 falsch", "Ok", 2},
        {3000, 2000, 1000, 1, 60, 1, 0, 60, "1.00 Ok", "Ok", "--", "--", 2},
        {3000, 2000, 1000, 1, 60, 7, 58, 60, "1.00 Ok", "Ok", "60 Ok", "Ok", 3},  // signal 7: text kept from before
    };
    for (const auto& c : cases) {
        orvlink::rpmClamped = c.rpm;
        orvlink::triggerGapTime = c.gap;
        orvlink::triggerToothTime = c.tooth;
        orvlink::triggerGapCount = uint8_t(c.gapCount);
        orvlink::triggerWheelTeeth = c.wheel;
        orvlink::triggerSignalOk = uint8_t(c.signal);
        orvlink::triggerTeethCounted = uint8_t(c.teeth);
        orvlink::triggerRevolutionTeeth = c.revolution;
        // 255 is the mode without a constant test angle; ShowTriggerChecks also updates the
        // ignition options from it.
        orvlink::testIgnitionMode = 255;
        orvlink::ShowTriggerChecks();
        std::string label = std::to_string(c.gap) + "/" + std::to_string(c.tooth) + " " + std::to_string(c.teeth);
        EXPECT_EQ(pf::ControlText(forms::gapDetectionText), c.gapText) << label;
        EXPECT_EQ(pf::ControlText(forms::signalDetectedText), c.signalText) << label;
        EXPECT_EQ(pf::ControlText(forms::teethDetectedText), c.teethText) << label;
        EXPECT_EQ(pf::ControlText(forms::revolutionDetectedText), c.revolutionText) << label;
        EXPECT_EQ(orvlink::triggerChecksPassed, c.passed) << label;
        // Tick: green on its first stroke, background in the middle. Cross: red in the middle.
        if (c.passed == 4) {
            // Colours are compared exactly, so the sampled points have to lie inside a stroke or
            // clear of it.
            EXPECT_EQ(Pixel(17, 42), pf::Rgb(0, 192, 0)) << label;
            EXPECT_EQ(Pixel(30, 30), app::canvasBackgroundColour | 0xFF000000u) << label;
        } else {
            EXPECT_EQ(Pixel(30, 30), pf::Rgb(255, 0, 0)) << label;
            EXPECT_EQ(Pixel(30, 5), app::canvasBackgroundColour | 0xFF000000u) << label;
        }
    }
}

// Mode 60 gives the angle 10 and selects the constant option. The change to 255 moves the
// selection to the curve but leaves the angle at 10: 255 is not converted into an angle.
TEST_F(DiagPollTest, TriggerChecksFollowTheTestIgnitionMode) {
    orvlink::testIgnitionMode = 60;
    orvlink::ShowTriggerChecks();
    EXPECT_EQ(tools::testIgnitionAngle, 10);
    EXPECT_EQ(pf::ControlState(forms::ignitionConstantOption), 1);
    EXPECT_EQ(pf::ControlState(forms::ignitionByCurveOption), 0);
    orvlink::testIgnitionMode = 255;
    orvlink::ShowTriggerChecks();
    EXPECT_EQ(tools::testIgnitionAngle, 10);
    EXPECT_EQ(pf::ControlState(forms::ignitionConstantOption), 0);
    EXPECT_EQ(pf::ControlState(forms::ignitionByCurveOption), 1);
}

TEST_F(DiagPollTest, LinkTimingRingsAndARepeatedTimeStamp) {
    app::isExpertWindowOpen = 1;
    orvlink::deviceTime10us = 100000;  // 1 s after the controller's start
    // Puts the controller's time 0 at 1000 ms before the present PC tick, matching the 1 s in its
    // time stamp. The PC tick moves on while the test runs, so the drift percentage is checked
    // just for being a figure.
    orvlink::deviceClockOffsetMs = pf::TickMs() - 1000;
    orvlink::ShowLinkTiming();
    EXPECT_EQ(pf::ControlText(forms::deviceTimeText), "100000");
    EXPECT_EQ(pf::ControlText(forms::deviceClockText), "(00:00:01)");
    EXPECT_EQ(pf::ControlText(forms::comFrequencyText), "1.00");          // 1 s since time stamp 0
    EXPECT_EQ(pf::ControlText(forms::comFrequencyAverageText), "0.03");   // (1 + 29 x 0) / 30
    EXPECT_NE(pf::ControlText(forms::clockDriftPercentText), "--");
    float ringAfterFirst[orvlink::CLOCK_DRIFT_SAMPLES + 1];
    // Keeps a copy of the ring to prove later that no sample was added. The samples are compared
    // from index 1 up to CLOCK_DRIFT_SAMPLES, which is why the array has one element more.
    std::copy(std::begin(orvlink::clockDriftSamples), std::end(orvlink::clockDriftSamples), ringAfterFirst);

    // A failed "d" leaves the time stamp: frequency 0, no clock rate, the drift ring untouched.
    pf::SleepMs(5);
    // The PC clock has moved on by now but the time stamp has not, so a drift sample taken here
    // would differ from the earlier ones. The average stays 0.03 because a frequency of 0 adds
    // nothing to the sum of 1 over 30 places.
    orvlink::ShowLinkTiming();
    EXPECT_EQ(pf::ControlText(forms::comFrequencyText), "0.00");
    EXPECT_EQ(pf::ControlText(forms::comFrequencyAverageText), "0.03");
    EXPECT_EQ(pf::ControlText(forms::clockDriftPercentText), "--");
    for (int i = 1; i <= orvlink::CLOCK_DRIFT_SAMPLES; ++i) ASSERT_EQ(orvlink::clockDriftSamples[i], ringAfterFirst[i]) << i;

    // The next answer 100 ms later: 10 Hz, and the rate figure is back.
    orvlink::deviceTime10us += 10000;
    orvlink::ShowLinkTiming();
    EXPECT_EQ(pf::ControlText(forms::comFrequencyText), "10.00");
    EXPECT_EQ(pf::ControlText(forms::comFrequencyAverageText), "0.37");  // (10 + 1) / 30
    EXPECT_NE(pf::ControlText(forms::clockDriftPercentText), "--");
    // The newest frequency stands at the highest index of its ring.
    EXPECT_EQ(orvlink::comPeriodSamples[orvlink::COM_PERIOD_SAMPLES], 10);
    // The stamp just shown becomes the base of the next frequency.
    EXPECT_EQ(orvlink::lastPollDeviceTime10us, 110000);
}

// With the window closed the call returns without using the time stamp: the text stays empty and
// the base of the next frequency stays 0 instead of becoming 5.
TEST_F(DiagPollTest, LinkTimingOnlyWhileTheExpertWindowIsOpen) {
    app::isExpertWindowOpen = 0;
    orvlink::deviceTime10us = 5;
    orvlink::ShowLinkTiming();
    EXPECT_EQ(pf::ControlText(forms::deviceTimeText), "");
    EXPECT_EQ(orvlink::lastPollDeviceTime10us, 0);
}

TEST_F(DiagPollTest, ExpertValuesFromTheController) {
    ASSERT_TRUE(Connect());
    // Start angles 10 20 30, times 5000 2500 0, charge starts 100 110 120, charge angles
    // 36 72 0, limit 300, dynamic 5 6, timer difference 0xFFF6, revolutions 7, control 1234.
    ASSERT_EQ(sim.Command("set expert 000a 0014 001e 1388 09c4 0000 0064 006e 0078 0024 0048 0000 012c 05 06 "
                          "fff6 0007 04d2"),
              "OK");
    orvlink::rpmClamped = 6000;
    // Stands for 200 rpm, far below the live speed, so the charge times are worked out from the
    // 6000 rpm.
    orvlink::quickStartRpm = 10;
    orvlink::coilChargeTime = 8;  // 2000 µs
    app::isExpertWindowOpen = 1;
    orvlink::ReadExpertValues();
    ASSERT_EQ(orvlink::linkStatus, orvlink::LINK_OK);
    struct Row { int control; const char* text; } rows[] = {
        {forms::expertInjStartAngle1Text, "10"}, {forms::expertInjStartAngle3Text, "30"},
        {forms::expertInjTime1Text, "5000"}, {forms::expertInjTime2Text, "2500"},
        {forms::expertInjShare1Text, "50"}, {forms::expertInjShare2Text, "25"}, {forms::expertInjShare3Text, "0"},
        {forms::expertChargeStart2Text, "110"}, {forms::expertChargeAngle1Text, "36"},
        {forms::expertChargeTime1Text, "1000"}, {forms::expertChargeTime2Text, "2000"},
        {forms::expertChargeTime3Text, "0"},
        {forms::expertChargeShare1Text, "50"}, {forms::expertChargeShare2Text, "100"},
        {forms::expertChargeShare3Text, "0"},
        {forms::expertAngleLimitText, "300"}, {forms::expertDynAngle1Text, "5"}, {forms::expertDynAngle2Text, "6"},
        {forms::expertAccelDiffRawText, "65526"}, {forms::expertAccelDiffText, "-10"},
        {forms::expertAccelAngleText, "-3"},  // -10 / 1250 x 360 = -2.88
        {forms::expertSetRevolutionsText, "7"}, {forms::expertControlValueText, "1234"},
    };
    for (const auto& r : rows) EXPECT_EQ(pf::ControlText(r.control), r.text) << pf::ControlName(r.control);
    // The raw values are kept besides the texts: 72 is the second charge angle, and the timer
    // difference stays unsigned (65526) although it is shown as -10 too.
    EXPECT_EQ(orvlink::expertCylinderAngles[2][2], 72);
    EXPECT_EQ(orvlink::accelCorrectionTimerDiff, 0xFFF6);

    // A coil charge time of 0 has no share; a silent controller leaves every text.
    orvlink::coilChargeTime = 0;
    // The charge time comes from angle and speed alone, so it keeps its 1000 while the share loses
    // its divisor.
    orvlink::ReadExpertValues();
    EXPECT_EQ(pf::ControlText(forms::expertChargeShare1Text), "--");
    EXPECT_EQ(pf::ControlText(forms::expertChargeTime1Text), "1000");
    orvlink::coilChargeTime = 8;
    ASSERT_EQ(sim.Command("fault P silent"), "OK");
    // Half the speed would turn the injection share into 25, and the restored coil charge time
    // would replace the "--". Texts that stay as they were therefore show that nothing was
    // recalculated after the timeout.
    orvlink::rpmClamped = 3000;
    orvlink::ReadExpertValues();
    EXPECT_EQ(orvlink::linkStatus, orvlink::LINK_TIMEOUT);
    EXPECT_EQ(pf::ControlText(forms::expertInjShare1Text), "50");
    EXPECT_EQ(pf::ControlText(forms::expertChargeShare1Text), "--");
}

TEST_F(DiagPollTest, NoExpertRequestWhileTheWindowIsClosed) {
    ASSERT_TRUE(Connect());
    // Drops the bytes of the connection, so that anything received from here on comes from
    // ReadExpertValues.
    sim.ClearReceived();
    app::isExpertWindowOpen = 0;
    orvlink::ReadExpertValues();
    // Gives a request time to reach the simulator before its absence is checked.
    pf::SleepMs(20);
    EXPECT_TRUE(sim.ReceivedBytes().empty());
}
