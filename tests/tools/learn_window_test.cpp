// Learning window: typed text -> shown text -> stored value for every field with its bounds
// and the lambda target's single-precision reading, the low/high pairs, what triggers the
// validation (real clicks on boxes keep the focus; only a focus change inside the window
// counts), the fill from a setup read from the controller, and the bytes of "W" 8 on the
// wire (letter, pause, index, state), sent only while the controller is identified.
#include <QApplication>

#include <functional>
#include <string>
#include <vector>

#include "app/registry.h"
#include "app/settings.h"
#include "forms/grossbild.h"
#include "forms/lernen.h"
#include "link/link.h"
#include "link/setup_block.h"
#include "link/setup_transfer.h"
#include "tests/link/link_fixture.h"
#include "tools/learn_window.h"

namespace {

using namespace orvlink;

class LearnWindowTest : public LinkFixture {
protected:
    void SetUp() override {
        LinkFixture::SetUp();
        pf::TestSetMaxWaitMs(3000);
        pf::TestClearEvents();
        Defaults();
    }
    static void Defaults() {
        learningActive = 0;
        learnMinEngineTempC = 70;
        learnRpmLow = 20;
        learnRpmHigh = 160;
        learnThrottleLow = 10;
        learnThrottleHigh = 100;
        learnLambdaTargetMv = 750;
        learnLambdaMask = 0;
        learnChangeRate = 100;
        learnIncrementUs = 100;
        tools::ShowLearningParameters();
    }
    // Handles the posted event and whatever it queued.
    void Post(int code, int control, int subtype, int item = 0) {
        pf::TestPostEvent(code, forms::learnWindow, control, subtype, item);
        for (int i = 0; i < 20 && pf::TestPendingEvents() > 0; ++i) app::RunEventLoopPass();
    }
    void Return() { Post(pf::EV_MENU, 0, pf::SUB_NONE, 1); }
    void Click(int control) { Post(pf::EV_CONTROL, control, pf::SUB_LEFT_CLICK); }
    // The "W" commands the controller received since the log was cleared.
    std::vector<std::string> ParameterCommands() {
        pf::SleepMs(60);   // the payload follows the letter after 20 ms
        std::vector<std::string> out;
        for (const OrvSim::Event& e : sim.Events())
            if (e.text.rfind("RX W", 0) == 0) out.push_back(e.text);
        return out;
    }
};

TEST_F(LearnWindowTest, EveryFieldIsReadScaledLimitedAndWrittenBack) {
    struct Case { int field; const char* typed; const char* shown; std::function<int()> stored; int expected; };
    auto minTemp = [] { return learnMinEngineTempC; };
    auto rpmLow = [] { return learnRpmLow; };
    auto rpmHigh = [] { return learnRpmHigh; };
    auto lambda = [] { return int(learnLambdaTargetMv); };
    auto increment = [] { return learnIncrementUs; };
    auto rate = [] { return learnChangeRate; };
    const Case cases[] = {
        {forms::learnMinTempField, "50", "50", minTemp, 70},               // °C + 20
        {forms::learnMinTempField, "90", "80", minTemp, 100},
        {forms::learnMinTempField, "-30", "-20", minTemp, 0},
        {forms::learnMinTempField, "  +42abc", "42", minTemp, 62},         // blanks, sign, digits up to the rest
        {forms::learnRpmLowField, "2050", "2000", rpmLow, 20},             // units of 100 rpm, truncated
        {forms::learnRpmLowField, "-150", "0", rpmLow, 0},
        {forms::learnRpmLowField, "99", "0", rpmLow, 0},
        {forms::learnRpmHighField, "20000", "16000", rpmHigh, 160},
        {forms::learnThrottleLowField, "abc", "0", [] { return learnThrottleLow; }, 0},
        {forms::learnThrottleHighField, "101", "100", [] { return learnThrottleHigh; }, 100},
        {forms::learnLambdaTargetField, "0.75", "0.750", lambda, 750},    // volts in, mV stored
        {forms::learnLambdaTargetField, "2", "1.500", lambda, 1500},
        {forms::learnLambdaTargetField, "0.7", "0.699", lambda, 699},     // 0.7f x 1000 truncated
        {forms::learnLambdaTargetField, "1.2345", "1.234", lambda, 1234},
        {forms::learnLambdaTargetField, "-1", "0.000", lambda, 0},
        {forms::learnLambdaTargetField, "", "0.000", lambda, 0},
        // Plain decimal numbers only: no exponent, no special words, no "$" / "%" bases.
        {forms::learnLambdaTargetField, "1e-1", "1.000", lambda, 1000},
        {forms::learnLambdaTargetField, "NaN", "0.000", lambda, 0},
        {forms::learnLambdaTargetField, "+Infinity", "0.000", lambda, 0},
        {forms::learnLambdaTargetField, "$20", "0.000", lambda, 0},
        {forms::learnLambdaTargetField, "-0", "0.000", lambda, 0},
        {forms::learnLambdaTargetField, ".5", "0.500", lambda, 500},
        {forms::learnLambdaTargetField, " 1.", "1.000", lambda, 1000},
        {forms::learnIncrementField, "$20", "5", increment, 5},
        {forms::learnIncrementField, "%101", "5", increment, 5},
        {forms::learnIncrementField, "1e3", "5", increment, 5},
        {forms::learnIncrementField, "12abc", "12", increment, 12},
        {forms::learnMinTempField, "-0", "0", minTemp, 20},
        {forms::learnRpmLowField, "2.5e3", "0", rpmLow, 0},
        {forms::learnIncrementField, "", "5", increment, 5},
        {forms::learnIncrementField, "900", "500", increment, 500},
        {forms::learnIncrementField, "250", "250", increment, 250},
        {forms::learnChangeRateField, "", "20", rate, 20},
        {forms::learnChangeRateField, "251", "250", rate, 250},
        {forms::learnChangeRateField, "100", "100", rate, 100},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(pf::ControlName(c.field) + " \"" + c.typed + "\"");
        Defaults();
        pf::SetControlText(c.field, c.typed);
        Return();
        EXPECT_EQ(pf::ControlText(c.field), c.shown);
        EXPECT_EQ(c.stored(), c.expected);
    }
}

TEST_F(LearnWindowTest, LowAndHighLimitsAreOrdered) {
    struct Case { int low, high; const char *lowTyped, *highTyped, *lowShown, *highShown; int32_t* lowVar;
                  int32_t* highVar; int32_t lowStored, highStored; };
    const Case cases[] = {
        {forms::learnRpmLowField, forms::learnRpmHighField, "5000", "3000", "3000", "5000", &learnRpmLow,
         &learnRpmHigh, 30, 50},
        {forms::learnRpmLowField, forms::learnRpmHighField, "3050", "3000", "3000", "3000", &learnRpmLow,
         &learnRpmHigh, 30, 30},
        {forms::learnThrottleLowField, forms::learnThrottleHighField, "80", "20", "20", "80", &learnThrottleLow,
         &learnThrottleHigh, 20, 80},
        {forms::learnThrottleLowField, forms::learnThrottleHighField, "150", "-5", "0", "100", &learnThrottleLow,
         &learnThrottleHigh, 0, 100},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.lowTyped) + " / " + c.highTyped);
        Defaults();
        pf::SetControlText(c.low, c.lowTyped);
        pf::SetControlText(c.high, c.highTyped);
        Return();
        EXPECT_EQ(pf::ControlText(c.low), c.lowShown);
        EXPECT_EQ(pf::ControlText(c.high), c.highShown);
        EXPECT_EQ(*c.lowVar, c.lowStored);
        EXPECT_EQ(*c.highVar, c.highStored);
    }
}

TEST_F(LearnWindowTest, ItemsAndAnyLostFocusValidateAndRedrawTheBigDisplay) {
    const int bigDisplay = pf::CanvasTarget(forms::bigDisplayCanvas);
    struct Case { const char* what; int code, control, subtype, item; bool validates; };
    const Case cases[] = {
        {"Return", pf::EV_MENU, 0, pf::SUB_NONE, 1, true},
        {"item 2", pf::EV_MENU, 0, pf::SUB_NONE, 2, true},
        {"field lost focus", pf::EV_CONTROL, forms::learnIncrementField, pf::SUB_LOST_FOCUS, 0, true},
        {"box lost focus", pf::EV_CONTROL, forms::learnActiveCheck, pf::SUB_LOST_FOCUS, 0, true},
        {"probe box click", pf::EV_CONTROL, forms::learnLambda1Check, pf::SUB_LEFT_CLICK, 0, false},
        {"map box click", pf::EV_CONTROL, forms::showLearnedMapCheck, pf::SUB_LEFT_CLICK, 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Defaults();
        pf::SetControlText(forms::learnChangeRateField, "7");
        pf::TestStartJournal();
        Post(c.code, c.control, c.subtype, c.item);
        EXPECT_EQ(pf::ControlText(forms::learnChangeRateField), c.validates ? "20" : "7");
        EXPECT_EQ(!pf::TestJournal(bigDisplay).empty(), c.validates);
    }
    // Nothing changed: Return still validates (and writes the same texts back).
    Defaults();
    Return();
    EXPECT_EQ(pf::ControlText(forms::learnLambdaTargetField), "0.750");
    EXPECT_EQ(learnRpmHigh, 160);
}

TEST_F(LearnWindowTest, ClickedBoxesKeepTheFocusAndOnlyAFocusChangeInsideTheWindowValidates) {
    auto handle = [] {
        for (int i = 0; i < 3; ++i) app::RunEventLoopPass();   // real input, then quiet COM ticks
    };
    app::isLearnWindowOpen = 1;   // as the main window's button leaves it
    pf::ShowWindow(forms::learnWindow);
    pf::TestFocus(forms::learnRpmLowField);
    handle();
    pf::SetControlText(forms::learnChangeRateField, "7");
    pf::TestClick(forms::learnLambda1Check);
    pf::TestClick(forms::learnActiveCheck);
    pf::TestClick(forms::showLearnedMapCheck);
    handle();
    EXPECT_EQ(QApplication::focusWidget(), pf::TestWidgetOfControl(forms::learnRpmLowField));
    EXPECT_EQ(learnLambdaMask, 1);
    EXPECT_EQ(learningActive, 1);
    EXPECT_EQ(pf::ControlText(forms::learnChangeRateField), "7") << "a box click validates nothing";

    pf::ActivateWindow(forms::mainWindow);   // the focus leaves with the window: no validation
    handle();
    EXPECT_EQ(pf::ControlText(forms::learnChangeRateField), "7");

    pf::ActivateWindow(forms::learnWindow);
    handle();
    pf::TestClick(forms::learnRpmHighField);   // focus moves to another field of the window
    handle();
    EXPECT_EQ(pf::ControlText(forms::learnChangeRateField), "20");
}

TEST_F(LearnWindowTest, WindowShowsTheLearningFieldsOfASetupReadFromTheController) {
    ASSERT_TRUE(Connect());
    // active, 30 °C, 3000..9000 rpm, 5..95 %, -5 mV, mask 6, rate 40, increment 300 (LE words)
    ASSERT_EQ(sim.Command("set setup 400=1 401=50 402=30 403=90 404=5 405=95 406=0xfb 407=0xff 408=6 409=40 "
                          "418=0x2c 419=0x01"),
              "OK");
    pf::TestAnswerMessage("Achtung!", pf::ANS_OK);   // learning mode is active
    ReadSetupFromDevice();
    EXPECT_EQ(pf::TestPendingAnswers(), 0);
    struct Shown { int field; const char* text; };
    const Shown shown[] = {
        {forms::learnMinTempField, "30"}, {forms::learnRpmLowField, "3000"}, {forms::learnRpmHighField, "9000"},
        {forms::learnThrottleLowField, "5"}, {forms::learnThrottleHighField, "95"},
        {forms::learnLambdaTargetField, "-0.005"}, {forms::learnChangeRateField, "40"},
        {forms::learnIncrementField, "300"},
    };
    for (const Shown& s : shown) EXPECT_EQ(pf::ControlText(s.field), s.text) << pf::ControlName(s.field);
    EXPECT_EQ(pf::ControlState(forms::learnActiveCheck), 1);
    EXPECT_EQ(pf::ControlState(forms::learnLambda1Check), 0);
    EXPECT_EQ(pf::ControlState(forms::learnLambda2Check), 1);
    EXPECT_EQ(pf::ControlState(forms::learnLambda3Check), 1);

    // The probe boxes give the mask; nothing goes to the controller for them.
    sim.ClearLog();
    pf::SetControlState(forms::learnLambda2Check, 0);
    pf::SetControlState(forms::learnLambda1Check, 1);
    Click(forms::learnLambda1Check);
    EXPECT_EQ(learnLambdaMask, 5);
    EXPECT_TRUE(ParameterCommands().empty());
}

TEST_F(LearnWindowTest, LearningSwitchWritesW8AtOnceOnlyWhileIdentified) {
    ASSERT_TRUE(Connect());
    app::comTimerMs = 60000;   // no live poll between the clicks: the line carries the "W" alone
    struct Step { int state; bool identified; const char* expected; };
    const Step steps[] = {
        {1, true, "RX W 08 01"},
        {1, true, "RX W 08 01"},   // sent again although nothing changed
        {0, true, "RX W 08 00"},
        {1, false, nullptr},       // without identification only the variable changes
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(std::to_string(s.state) + (s.identified ? " identified" : " not identified"));
        isIdentified = s.identified ? 1 : 0;
        sim.ClearLog();
        sim.ClearReceived();
        pf::SetControlState(forms::learnActiveCheck, s.state);
        Click(forms::learnActiveCheck);
        EXPECT_EQ(learningActive, s.state);
        if (s.expected) { ASSERT_TRUE(sim.WaitForLog("CMD W", 2000)); }
        const std::vector<std::string> got = ParameterCommands();
        if (!s.expected) {
            EXPECT_TRUE(got.empty());
            EXPECT_TRUE(sim.ReceivedBytes().empty());
            continue;
        }
        ASSERT_EQ(got.size(), 1u);
        EXPECT_EQ(got[0].rfind(s.expected, 0), 0u) << got[0];
        // Letter, the pause, then index and value back to back.
        const std::vector<OrvSim::RxByte> bytes = sim.ReceivedBytes();
        ASSERT_EQ(bytes.size(), 3u);
        EXPECT_EQ(bytes[0].value, 'W');
        EXPECT_EQ(bytes[1].value, 8);
        EXPECT_EQ(bytes[2].value, s.state);
        // The program sleeps 20 ms; the simulator stamps its reads, which lag under load.
        EXPECT_GE(bytes[1].tMs - bytes[0].tMs, 10.0);
        EXPECT_LT(bytes[2].tMs - bytes[1].tMs, 15.0);
    }
    // Validation never writes to the controller.
    isIdentified = 1;
    sim.ClearLog();
    Return();
    EXPECT_TRUE(ParameterCommands().empty());
}

}  // namespace
