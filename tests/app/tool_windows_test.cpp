// The least the test, learning and power comparison windows do before their subsystems are
// built: the validations other windows rely on, the sensor buttons, the flow-test take-over,
// the learning switch and mask, and starting and stopping a power run.
#include "forms/Einstellungendialog.h"
#include "forms/Hauptdialog.h"
#include "forms/Testdialog.h"
#include "forms/leistungsvergleich.h"
#include "forms/lernen.h"
#include "link/link.h"
#include "link/setup_block.h"
#include "power/power.h"
#include "tests/app/shell_fixture.h"
#include "tools/test_window.h"

namespace {

// Drives the test, learning and power comparison windows through the event loop: a test sets
// control texts, control states or globals, posts one event, and the loop pass hands it to the
// window's handler. The results are read from the setup values in orvlink, from the power run's
// globals, and from the texts written back. Setup values often use another scale than the fields,
// so both sides are checked. Some of them appear in the settings window as well, which must follow
// a change made in the test window.
class ToolWindowsTest : public shelltest::ShellFixture {
protected:
    void SetUp() override {
        ShellFixture::SetUp();
        pf::TestSetMaxWaitMs(3000);
    }
    // One loop pass over a posted event of `window`.
    void Post(int code, int window, int control, int subtype, int item = 0) {
        // The pass runs at once, so a caller can check the results on its next line. The event
        // only reports an action: texts and box states have to be set before it is posted.
        pf::TestPostEvent(code, window, control, subtype, item);
        app::RunEventLoopPass();
    }
    void Click(int window, int control) { Post(pf::EV_CONTROL, window, control, pf::SUB_LEFT_CLICK); }
    // Return reaches a window as menu item 1, with no control named.
    void Return(int window) { Post(pf::EV_MENU, window, 0, pf::SUB_NONE, 1); }
};

// One stored unit stands for 250 in the field, limited to 1 to 32. "2100" is 8.4 units, stored as
// 8 and written back as 2000; "9000" would be 36 and ends at 32, shown as 8000. An empty text
// gives the minimum. Return and focus loss both validate, and the settings window has to show the
// same text.
TEST_F(ToolWindowsTest, TestWindowValidatesTheCoilChargeTimeIntoBothWindows) {
    struct Case { const char* typed; bool byFocusLoss; int32_t stored; const char* shown; };
    const Case cases[] = {{"2000", false, 8, "2000"}, {"2100", true, 8, "2000"}, {"100", false, 1, "250"},
                          {"9000", true, 32, "8000"}, {"", false, 1, "250"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        pf::SetControlText(forms::testCoilChargeTimeField, c.typed);
        if (c.byFocusLoss)
            Post(pf::EV_CONTROL, forms::testWindow, forms::testCoilChargeTimeField, pf::SUB_LOST_FOCUS);
        else
            Return(forms::testWindow);
        EXPECT_EQ(orvlink::coilChargeTime, c.stored);
        EXPECT_EQ(pf::ControlText(forms::testCoilChargeTimeField), c.shown);
        EXPECT_EQ(pf::ControlText(forms::coilChargeTimeField), c.shown);
    }
}

// The rows at 180 and 10 press a button at its end stop. Before the second row the texts still
// show 101, so they must be rewritten even though the click leaves the value at 180.
TEST_F(ToolWindowsTest, SensorButtonsStepWithinTenTo180AndShowInBothWindows) {
    struct Case { int32_t before; bool plus; int32_t after; };
    const Case cases[] = {{100, true, 101}, {180, true, 180}, {11, false, 10}, {10, false, 10}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.before) + (c.plus ? " +" : " -"));
        orvlink::sensorBeforeTdc = c.before;
        Click(forms::testWindow, c.plus ? forms::sensorPlusButton : forms::sensorMinusButton);
        EXPECT_EQ(orvlink::sensorBeforeTdc, c.after);
        EXPECT_EQ(pf::ControlText(forms::testSensorBeforeTdcText), std::to_string(c.after));
        EXPECT_EQ(pf::ControlText(forms::sensorBeforeTdcField), std::to_string(c.after));
    }
}

// Measured values reach the setup only by the take-over button; the refresh before it merely shows
// them in the test window. Array index and the number in the control's name agree.
TEST_F(ToolWindowsTest, FlowTestResultsAreTakenIntoTheSetupAndShownInTheSettingsWindow) {
    tools::measuredBalancePermille[2] = -15;
    tools::measuredSwitchTimesUs[3] = 640;
    tools::RefreshTestWindowValues();
    EXPECT_EQ(pf::ControlText(forms::measuredBalance2Text), "-15");
    Click(forms::testWindow, forms::takeOverFlowTestButton);
    EXPECT_EQ(orvlink::injectorBalance[2], -15);
    EXPECT_EQ(orvlink::injectorSwitchTimeUs[3], 640);
    // Entry 1 was given no measurement in this test, so taking over must leave 0 there.
    EXPECT_EQ(orvlink::injectorSwitchTimeUs[1], 0);
    EXPECT_EQ(pf::ControlText(forms::injectorBalance2Text), "-15");
    EXPECT_EQ(pf::ControlText(forms::injectorSwitchTime3Field), "640");
}

// Reversed pairs are exchanged: low 5000 and high 3050, cut to 3000, come back as 3000 and 5000,
// and throttle 80 and 20 as 20 and 80. Speeds are stored in hundreds, temperatures with 20 added,
// so 80 is stored as 100 and the lower limit -20 as 0. The target "0.7" has no exact binary form
// and ends as 699 mV, shown as 0.699.
TEST_F(ToolWindowsTest, LearningFieldsAreLimitedOrderedAndWrittenBack) {
    struct Case { int field; const char* typed; const char* shown; };
    // All fields are validated together; each row types into one field and checks it afterwards.
    const Case typed[] = {
        {forms::learnMinTempField, "90", "80"},       {forms::learnRpmLowField, "5000", "3000"},
        {forms::learnRpmHighField, "3050", "5000"},   {forms::learnThrottleLowField, "80", "20"},
        {forms::learnThrottleHighField, "20", "80"},  {forms::learnLambdaTargetField, "0.7", "0.699"},
        {forms::learnIncrementField, "", "5"},        {forms::learnChangeRateField, "", "20"},
    };
    // All texts go in before the single Return, because the result of a low field depends on its
    // high partner.
    for (const Case& c : typed) pf::SetControlText(c.field, c.typed);
    Return(forms::learnWindow);
    for (const Case& c : typed) EXPECT_EQ(pf::ControlText(c.field), c.shown) << c.typed;
    EXPECT_EQ(orvlink::learnMinEngineTempC, 100);
    EXPECT_EQ(orvlink::learnRpmLow, 30);
    EXPECT_EQ(orvlink::learnRpmHigh, 50);
    EXPECT_EQ(orvlink::learnLambdaTargetMv, 699);

    // Second round, mostly for the limits: -150 ends at 0, lambda 2 at 1.500 and increment 900 at
    // 500. "0x" has no digits and gives the same 20 as the empty text did.
    const Case second[] = {{forms::learnMinTempField, "-30", "-20"}, {forms::learnRpmLowField, "-150", "0"},
                           {forms::learnRpmHighField, "2050", "2000"}, {forms::learnLambdaTargetField, "2", "1.500"},
                           {forms::learnIncrementField, "900", "500"}, {forms::learnChangeRateField, "0x", "20"}};
    for (const Case& c : second) pf::SetControlText(c.field, c.typed);
    // Focus leaves just one field, yet the others are checked too: losing focus validates the
    // whole window, as Return does.
    Post(pf::EV_CONTROL, forms::learnWindow, forms::learnRpmLowField, pf::SUB_LOST_FOCUS);
    for (const Case& c : second) EXPECT_EQ(pf::ControlText(c.field), c.shown) << c.typed;
    EXPECT_EQ(orvlink::learnMinEngineTempC, 0);
    EXPECT_EQ(orvlink::learnLambdaTargetMv, 1500);
}

// A posted click does not switch the box, so the state is set first. Probes 1 and 3 give bits 0
// and 2, 1 + 4 = 5; probe 1 counts although only the box of probe 3 is clicked, because the mask
// covers the states of the other boxes too.
TEST_F(ToolWindowsTest, LearningSwitchAndProbeBoxesSetTheSetupFields) {
    pf::SetControlState(forms::learnActiveCheck, 1);
    Click(forms::learnWindow, forms::learnActiveCheck);
    EXPECT_EQ(orvlink::learningActive, 1);
    pf::SetControlState(forms::learnLambda1Check, 1);
    pf::SetControlState(forms::learnLambda3Check, 1);
    Click(forms::learnWindow, forms::learnLambda3Check);
    EXPECT_EQ(orvlink::learnLambdaMask, 5);
    pf::SetControlState(forms::learnActiveCheck, 0);
    Click(forms::learnWindow, forms::learnActiveCheck);
    EXPECT_EQ(orvlink::learningActive, 0);
}

// The start and stop commands are posted as menu items. Remains of an earlier run are planted
// first, to prove that a start clears them.
TEST_F(ToolWindowsTest, F11StartsAPowerRunFromZeroAndF12StopsIt) {
    power::powerRunMaxTimeMs = 60000;
    // Index 700 lies far beyond the 33 samples counted below, so clearing only the counted part
    // would leave it behind.
    power::powerRunSamples[2][700] = 9000;
    power::powerRunSampleCount = 33;
    power::powerRunDecimationCounter = 2;
    Post(pf::EV_MENU, forms::powerComparisonWindow, 0, pf::SUB_NONE, power::MENU_POWER_START);
    EXPECT_EQ(power::isPowerRecording, 1);
    EXPECT_EQ(power::powerRunSampleCount, 0);
    EXPECT_EQ(power::powerRunDecimationCounter, 0);
    EXPECT_EQ(power::powerRunSamples[2][700], 0.0f);
    // The start time must be taken at this start; a second of slack allows for a slow machine.
    EXPECT_LE(pf::TickMs() - power::powerRunStartMs, 1000);

    // The next COM tick runs the countdown.
    pf::TestPostEvent(pf::EV_TIMER, forms::mainWindow, 0, pf::SUB_NONE, app::COM_TIMER_ID);
    app::RunEventLoopPass();
    // Remaining time is the 60000 ms maximum less the time since the start, so the check allows
    // almost two seconds to have passed.
    EXPECT_GT(power::powerRunRemainingMs, 58000);

    // A colour unlike the background makes the pixel check below meaningful: the background can
    // only be back there if stopping cleared the canvas.
    shelltest::Paint(forms::powerRunRemainingCanvas, pf::Rgb(1, 2, 3));
    Post(pf::EV_MENU, forms::powerComparisonWindow, 0, pf::SUB_NONE, power::MENU_POWER_STOP);
    EXPECT_EQ(power::isPowerRecording, 0);
    EXPECT_EQ(pf::ControlState(forms::powerRunProgress), 0);
    EXPECT_EQ(shelltest::Pixel(forms::powerRunRemainingCanvas, 55, 30), app::canvasBackgroundColour);
}

}  // namespace
