// Injector flow test: the evaluation of the weights, a run with its pulses, its abort by a
// shortcut (pump off before the box), validation and reset of the weights, the take-over into
// the setup and the full-load consumption.
#include <algorithm>

#include <QTimer>

#include "forms/Einstellungendialog.h"
#include "forms/Hauptdialog.h"
#include "link/setup_block.h"
#include "tests/tools/test_window_fixture.h"
#include "tools/test_window.h"

namespace {

using testwin::Add;
using testwin::Lines;
using testwin::Pause;
using testwin::Text;
using testwin::V;

// Checks the injector flow test, from typed weights to measured results and from a button click to
// the commands and pauses of a run. Weights go into the long-run and short-run fields, and an
// evaluation derives flow, switching time and balance, which can then be taken over into the
// setup. For runs, the answers to the message boxes are queued first, the click is traced, and the
// trace is compared with the list built by Run(). A run takes events out of the same queue the
// tests post to, so the order of posting decides at which pulse it ends.
class FlowTest : public testwin::TestWindowFixture {
protected:
    // Control numbers exist only after SetUp.
    int longFields[3] = {}, shortFields[3] = {}, flowTexts[3] = {}, switchTexts[3] = {}, balanceTexts[3] = {};

    void SetUp() override {
        // Must come first: the tables below copy the control numbers, which are still missing
        // before the base class has set up.
        TestWindowFixture::SetUp();
        const int controls[5][3] = {
            {forms::flowTestLong1Field, forms::flowTestLong2Field, forms::flowTestLong3Field},
            {forms::flowTestShort1Field, forms::flowTestShort2Field, forms::flowTestShort3Field},
            {forms::measuredFlow1Text, forms::measuredFlow2Text, forms::measuredFlow3Text},
            {forms::measuredSwitchTime1Text, forms::measuredSwitchTime2Text, forms::measuredSwitchTime3Text},
            {forms::measuredBalance1Text, forms::measuredBalance2Text, forms::measuredBalance3Text}};
        // Same order as the rows of the table above; changing one without the other would mix up
        // fields and results.
        int* targets[5] = {longFields, shortFields, flowTexts, switchTexts, balanceTexts};
        for (int k = 0; k < 5; ++k) std::copy(controls[k], controls[k] + 3, targets[k]);
    }

    // The first three weights are the long runs of injectors 1 to 3, the last three their short
    // runs. Setting the texts evaluates nothing; the caller has to validate or evaluate
    // afterwards.
    void TypeWeights(const char* const weights[6]) {
        for (int i = 0; i < 3; ++i) pf::SetControlText(longFields[i], weights[i]);
        for (int i = 0; i < 3; ++i) pf::SetControlText(shortFields[i], weights[3 + i]);
    }
    // Taking a reference to an array of exactly three lets the compiler reject any other size.
    std::vector<std::string> Shown(const int (&texts)[3]) const {
        return {pf::ControlText(texts[0]), pf::ControlText(texts[1]), pf::ControlText(texts[2])};
    }

    // The trace of a full run of `pulses` pulses of injector code `test` at `pulseMs`, whose
    // first `done` pulses run before the run ends (aborted when done < pulses).
    static Lines Run(const std::string& button, int test, int pulseMs, int pulses, int done) {
        Lines l = {"message Achtung Aus der Einspritzdüse wird Benzin austreten.\rEs besteht Entzündungsgefahr "
                   "!\r\rTest-Abbruch mit Taste ESC"};
        Add(l, Text(button, "Start"));
        Add(l, V(1, 1));
        Add(l, Pause(1000));
        // The button counts the pulses still to come, so two pulses of a run of 500 show 500 and
        // 499.
        for (int n = pulses; n > pulses - done; --n) {
            Add(l, Text(button, std::to_string(n)));
            // The pump command is expected again before each pulse, not just once at the start of
            // the run.
            Add(l, V(1, 1));
            // Knows two pulse lengths: 15 ms for the long run, and anything else is taken as the 6
            // ms short run.
            Add(l, V(test, pulseMs == 15 ? 7504 : 3001));
            Add(l, Pause(10));
        }
        // The pump stops before the abort box appears; in the other order it would keep running
        // for as long as the box waits for an answer.
        Add(l, V(1, 0));
        if (done < pulses) l.push_back("message Achtung Test abgebrochen.\rErgebnis nicht verwendbar !");
        // The button gets its normal caption back after a full run and after an abort alike.
        Add(l, Text(button, "Test"));
        return l;
    }
};

// Flow follows the difference between the two weights: 15 - 5 = 10 gives 175.4 ml/min. The
// switching time is the pulse length at which the line through both runs reaches zero weight: (6 x
// 15 - 15 x 5) / (15 - 5) = 1.5 ms, shown as 1500. Equal weights have no such line and give 0.
TEST_F(FlowTest, WeightsGiveFlowsSwitchingTimesAndBalances) {
    struct Case {
        const char* name;
        const char* weights[6];   // test 1 of injectors 1..3, then test 2
        // A balance is the shortfall against the strongest injector in thousandths: 15 / 14.4 - 1
        // gives 42, and an injector with zero flow gets 0. Balances saturate at -32768 and 32767;
        // a switching time is cut at 32767 above, and a negative one shows as 0.
        std::vector<std::string> flows, switchTimes, balances;
    };
    const Case cases[] = {
        {"three injectors", {"15.0", "14.4", "13.5", "5.0", "4.8", "4.5"},
         {"175.4", "168.4", "157.9"}, {"1500", "1500", "1500"}, {"0", "42", "111"}},
        {"long run only", {"12.0", "", "", "", "", ""}, {"210.5", "0.0", "0.0"}, {"6000", "0", "0"}, {"0", "0", "0"}},
        {"no weights", {"", "", "", "", "", ""}, {"0.0", "0.0", "0.0"}, {"0", "0", "0"}, {"0", "0", "0"}},
        {"equal weights, text without number", {"5.0", "abc", "", "5.0", "", "x1"},
         {"0.0", "0.0", "0.0"}, {"0", "0", "0"}, {"0", "0", "0"}},
        // Short run heavier: a negative flow, which the strongest ignores but which still gets a balance.
        {"short run heavier", {"5.0", "15.0", "", "15.0", "5.0", ""},
         {"-175.4", "175.4", "0.0"}, {"19500", "1500", "0"}, {"-2000", "0", "0"}},
        {"negative weight", {"-3.0", "", "", "", "", ""}, {"-52.6", "0.0", "0.0"}, {"6000", "0", "0"},
         {"-1000", "0", "0"}},
        // Nearly equal weights: switching times and balances beyond 16 bits are saturated.
        {"saturation", {"10.0", "15.0", "10.1", "10.1", "5.0", "10.0"},
         {"-1.8", "175.4", "1.8"}, {"32767", "1500", "0"}, {"-32768", "0", "32767"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TypeWeights(c.weights);
        // Evaluates the texts as typed, without validation, which is how a negative weight can get
        // this far; validation would have made it 0.
        tools::EvaluateInjectorFlowTests();
        tools::RefreshTestWindowValues();
        EXPECT_EQ(Shown(flowTexts), c.flows);
        EXPECT_EQ(Shown(switchTexts), c.switchTimes);
        EXPECT_EQ(Shown(balanceTexts), c.balances);
    }
}

// Weights are limited to 0..500 and rounded to one decimal with halves going up. 2.05 and 1.15 lie
// just below the half in binary, so plain formatting would show 2.0 and 1.1 instead of 2.1 and
// 1.2.
TEST_F(FlowTest, ValidationNormalisesWeightsAndShowsTheResults) {
    struct Case { const char* typed; const char* shown; };
    const Case cases[] = {{"12.34", "12.3"}, {"-5", "0.0"}, {"600", "500.0"}, {"", "0.0"}, {"12", "12.0"},
                          {"0.05", "0.1"}, {"2.05", "2.1"}, {"1.15", "1.2"}, {"499.95", "500.0"},
                          {"NaN", "0.0"}, {"+Infinity", "0.0"}, {"1e3", "1.0"}, {"$20", "0.0"},
                          {".5", "0.5"}, {"5.", "5.0"}, {"-0", "0.0"}, {"12abc", "12.0"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        pf::SetControlText(forms::flowTestShort2Field, c.typed);
        Return();
        EXPECT_EQ(pf::ControlText(forms::flowTestShort2Field), c.shown);
    }
    const char* weights[6] = {"15", "14.4", "13.5", "5", "4.8", "4.5"};
    TypeWeights(weights);
    pf::SetControlText(forms::testCoilChargeTimeField, "2000");
    Return();
    EXPECT_EQ(Shown(flowTexts), (std::vector<std::string>{"175.4", "168.4", "157.9"}));
    // 175.4 ml/min x 60 / 1000 = 10.5 litres per hour, from the flow of injector 1.
    EXPECT_EQ(pf::ControlText(forms::fullLoadConsumptionText), "10.5");
    EXPECT_EQ(pf::ControlText(forms::flowTestLong1Field), "15.0");

    // Besides clearing the weights, the reset must also bring the results derived from them back
    // to zero at once.
    Click(forms::resetFlowTestButton);
    for (int field : longFields) EXPECT_EQ(pf::ControlText(field), "0.0");
    EXPECT_EQ(Shown(flowTexts), (std::vector<std::string>{"0.0", "0.0", "0.0"}));
    EXPECT_EQ(Shown(balanceTexts), (std::vector<std::string>{"0", "0", "0"}));
    EXPECT_EQ(pf::ControlText(forms::fullLoadConsumptionText), "0.0");
}

// The refresh writes each weight from its own text, read as a number: normalised, not clamped.
TEST_F(FlowTest, RefreshWritesEachWeightFromItsValue) {
    struct Case { const char* text; const char* shown; };
    const Case cases[] = {{"", "0.0"}, {"abc", "0.0"}, {"12", "12.0"}, {"12.34", "12.3"}, {"600", "600.0"},
                          {"NaN", "0.0"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        pf::SetControlText(forms::flowTestLong3Field, c.text);
        // No validation runs here, which is why 600 stays 600.0 instead of becoming 500.0.
        tools::RefreshTestWindowValues();
        EXPECT_EQ(pf::ControlText(forms::flowTestLong3Field), c.shown);
    }
}

TEST_F(FlowTest, ARunSendsPumpAndPulseBeforeEachOfItsPulsesAndEvaluatesAtTheEnd) {
    ASSERT_TRUE(Connect());
    const char* weights[6] = {"15.0", "", "", "5.0", "", ""};
    TypeWeights(weights);
    // Queued before the click because the warning box opens while the click is being handled.
    pf::TestAnswerMessage("Achtung", pf::ANS_OK);
    const Lines trace = TraceOf([&] { Click(forms::flowTestLong1Button); }, {"flowTestLong1Button"});
    // The injector codes are 7, 8 and 9 for injectors 1 to 3, and the long and short runs of an
    // injector share its code.
    EXPECT_EQ(trace, Run("flowTestLong1Button", 7, 15, 500, 500));
    // Index 1 is injector 1. The range allows for float rounding around 175.4, and a value in it
    // shows that the run evaluated the weights by itself.
    EXPECT_EQ(tools::measuredFlowsMlMin[1] > 175.0f && tools::measuredFlowsMlMin[1] < 176.0f, true);

    pf::TestAnswerMessage("Achtung", pf::ANS_OK);
    // The pulse count is a variable, so a run can be shortened; the button then counts down from
    // 20.
    tools::injectorTestPulseCount = 20;
    EXPECT_EQ(TraceOf([&] { Click(forms::flowTestShort3Button); }, {"flowTestShort3Button"}),
              Run("flowTestShort3Button", 9, 6, 20, 20));
}

// The event is read before the pulse: with two clicks queued ahead of the shortcut, two pulses run
// and the third is never sent. With the shortcut first in the queue, no pulse runs at all.
TEST_F(FlowTest, AnyShortcutEndsTheRunBeforeTheNextPulseAndTheEventsReadMeanwhileAreDropped) {
    ASSERT_TRUE(Connect());
    struct Case { const char* name; int pulsesDone; int window; int item; };
    const Case cases[] = {
        {"Esc at once", 0, forms::testWindow, 3},
        {"Return of the test window after 2 pulses", 2, forms::testWindow, 1},
        {"main-window shortcut after 7 pulses", 7, forms::mainWindow, 13},
        {"application menu after 499 pulses", 499, 0, pf::MENU_APP_QUIT},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // One answer is for the warning at the start, the next for the abort message at the end.
        pf::TestAnswerMessage("Achtung", pf::ANS_OK);
        pf::TestAnswerMessage("Achtung", pf::ANS_OK);
        // Posted rather than handled at once, so that the events below are already waiting when
        // the run starts.
        pf::TestPostEvent(pf::EV_CONTROL, forms::testWindow, forms::flowTestLong2Button, pf::SUB_LEFT_CLICK, 0);
        // One event is read per pulse: clicks on other buttons, then the shortcut.
        for (int k = 0; k < c.pulsesDone; ++k)
            pf::TestPostEvent(pf::EV_CONTROL, forms::testWindow, k % 2 ? forms::pumpTestButton : forms::restartDeviceButton,
                              pf::SUB_LEFT_CLICK, 0);
        pf::TestPostEvent(pf::EV_MENU, c.window, 0, pf::SUB_NONE, c.item);
        // A single pass handles the start click, and the run itself takes the rest. The pump
        // button is named as well so that a pump test started by a queued click would show in the
        // trace.
        const Lines trace = TraceOf([&] { app::RunEventLoopPass(); }, {"flowTestLong2Button", "pumpTestButton"});
        EXPECT_EQ(trace, Run("flowTestLong2Button", 8, 15, 500, c.pulsesDone));
        EXPECT_EQ(pf::TestPendingEvents(), 0);
        // An answer left over would mean that one of the two boxes never appeared.
        EXPECT_EQ(pf::TestPendingAnswers(), 0);
        // The quit command of the application menu ends the run like any other shortcut and must
        // not also quit the program.
        EXPECT_EQ(app::quitState, 0);
    }
}

TEST_F(FlowTest, EventsLeftWhenTheRunEndsAreDroppedWithIt) {
    ASSERT_TRUE(Connect());
    tools::injectorTestPulseCount = 3;
    struct Case { const char* name; int shortcutAfter; };   // -1: no shortcut
    const Case cases[] = {{"full run", -1}, {"Esc after 1 pulse", 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        pf::TestAnswerMessage("Achtung", pf::ANS_OK);
        // Queued only for the aborted case; after a full run it would stay unused and fail the
        // check for pending answers.
        if (c.shortcutAfter >= 0) pf::TestAnswerMessage("Achtung", pf::ANS_OK);
        pf::TestPostEvent(pf::EV_CONTROL, forms::testWindow, forms::flowTestLong1Button, pf::SUB_LEFT_CLICK, 0);
        // More events than the run takes: clicks on another test button and a logger tick.
        for (int k = 0; k < 6; ++k) {
            // Posted ahead of the click with the same number, so exactly that many clicks, and
            // therefore pulses, come before it.
            if (k == c.shortcutAfter) pf::TestPostEvent(pf::EV_MENU, forms::testWindow, 0, pf::SUB_NONE, 3);
            pf::TestPostEvent(pf::EV_CONTROL, forms::testWindow, forms::pumpTestButton, pf::SUB_LEFT_CLICK, 0);
        }
        pf::TestPostEvent(pf::EV_TIMER, forms::mainWindow, 0, pf::SUB_NONE, app::LOGGER_TIMER_ID);
        // The full run takes 3 of the 7 events and leaves 4; the aborted one takes a click and the
        // shortcut out of 8 and leaves 6. In both cases the rest must be gone afterwards.
        const int done = c.shortcutAfter >= 0 ? c.shortcutAfter : 3;
        EXPECT_EQ(TraceOf([&] { app::RunEventLoopPass(); }, {"flowTestLong1Button", "pumpTestButton"}),
                  Run("flowTestLong1Button", 7, 15, 3, done));
        EXPECT_EQ(pf::TestPendingEvents(), 0) << "nothing of the run is handled after it";
        EXPECT_EQ(pf::TestPendingAnswers(), 0);
    }
}

TEST_F(FlowTest, EscTypedWhileThePumpStartsEndsTheRunBeforeItsFirstPulse) {
    ASSERT_TRUE(Connect());
    pf::ShowWindow(forms::testWindow);
    pf::ActivateWindow(forms::testWindow);
    // Empties the queue of what showing and activating the window produced, so that the key press
    // is what the run finds.
    while (pf::WaitEvent(0) != pf::EV_NONE) {}
    pf::TestSetSleepScale(0.05);   // the pump's second becomes 50 ms, in which Qt runs the timer
    // A zero timer fires as soon as Qt processes events, here during the pump's pause, so the key
    // arrives by the real keyboard path after the run has begun.
    QTimer::singleShot(0, [] { pf::TestKey(forms::testWindow, Qt::Key_Escape); });
    pf::TestAnswerMessage("Achtung", pf::ANS_OK);
    pf::TestAnswerMessage("Achtung", pf::ANS_OK);
    const Lines trace = TraceOf([&] { Click(forms::flowTestShort2Button); }, {"flowTestShort2Button"});
    // Zero pulses, but the pump is still switched on, waited for and switched off again.
    EXPECT_EQ(trace, Run("flowTestShort2Button", 8, 6, 500, 0));
}

TEST_F(FlowTest, WithoutIdentifiedControllerOnlyTheFirstBoxIsShown) {
    pf::SetControlText(forms::flowTestLong1Field, "15.0");
    // A marker value: evaluating the typed weight of 15.0 would replace it with about 263.
    tools::measuredFlowsMlMin[1] = 99.0f;
    pf::TestAnswerMessage("Achtung", pf::ANS_OK);
    const Lines trace = TraceOf([&] { Click(forms::flowTestShort1Button); }, {"flowTestShort1Button"});
    EXPECT_EQ(trace, (Lines{"message Achtung COM-Verbindung nicht etabliert.\rTest macht keinen Sinn...",
                            "text flowTestShort1Button Test"}));
    EXPECT_EQ(tools::measuredFlowsMlMin[1], 99.0f) << "nothing evaluated";
}

// The results go into the setup and into the fields that display it. The arrays count injectors
// from 1, hence the loop from 1 to 3.
TEST_F(FlowTest, TakeOverCopiesTheShownResultsIntoTheSetup) {
    const char* weights[6] = {"15.0", "14.4", "13.5", "5.0", "4.8", "4.5"};
    TypeWeights(weights);
    Return();
    Click(forms::takeOverFlowTestButton);
    for (int i = 1; i <= 3; ++i) EXPECT_EQ(orvlink::injectorSwitchTimeUs[i], 1500) << i;
    EXPECT_EQ(orvlink::injectorBalance[1], 0);
    EXPECT_EQ(orvlink::injectorBalance[2], 42);
    EXPECT_EQ(orvlink::injectorBalance[3], 111);
    EXPECT_EQ(pf::ControlText(forms::injectorBalance3Text), "111");
    EXPECT_EQ(pf::ControlText(forms::injectorSwitchTime2Field), "1500");

    // The texts as they stand, whatever the variables hold.
    pf::SetControlText(forms::measuredBalance1Text, "-3");
    pf::SetControlText(forms::measuredSwitchTime1Text, "70000");
    Click(forms::takeOverFlowTestButton);
    EXPECT_EQ(orvlink::injectorBalance[1], -3);
    // The setup value has 16 bits and keeps the low ones: 70000 - 65536 = 4464.
    EXPECT_EQ(orvlink::injectorSwitchTimeUs[1], int16_t(70000 & 0xFFFF));
}

// Neither start-up nor the refresh on showing the window fills this text; it stays empty until the
// consumption is computed explicitly.
TEST_F(FlowTest, FullLoadConsumptionFollowsTheShownFlowOfInjectorOne) {
    EXPECT_EQ(pf::ControlText(forms::fullLoadConsumptionText), "") << "empty after start-up";
    pf::TestPostEvent(pf::EV_CONTROL, forms::mainWindow, forms::testButton, pf::SUB_LEFT_CLICK, 0);
    app::RunEventLoopPass();
    ASSERT_TRUE(pf::IsWindowShown(forms::testWindow));
    EXPECT_EQ(pf::ControlText(forms::fullLoadConsumptionText), "") << "also after the window was shown";

    struct Case { const char* shownFlow; const char* consumption; };
    // The text is read as a number and multiplied by 0.06: 250.0 gives 15.0, 175.4 gives 10.524
    // and shows 10.5, and an empty text counts as 0.
    const Case cases[] = {{"250.0", "15.0"}, {"0.0", "0.0"}, {"", "0.0"}, {"175.4", "10.5"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.shownFlow);
        tools::measuredFlowsMlMin[1] = 1.0f;   // the text counts, not the variable
        pf::SetControlText(forms::measuredFlow1Text, c.shownFlow);
        tools::ShowFullLoadConsumption();
        EXPECT_EQ(pf::ControlText(forms::fullLoadConsumptionText), c.consumption);
    }
}

}  // namespace
