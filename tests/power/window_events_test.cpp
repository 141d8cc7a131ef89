// Power comparison window events through the event loop: parameter validation on Return and
// on any focus loss, the options (EWG and DIN exclude each other), F11/F12 and the buttons,
// the description, the graph cursor by wheel and click, the load/save/print buttons, close.
#include <cstdint>
#include <string>
#include <vector>

#include <QImage>
#include <gtest/gtest.h>

#include "app/event_loop.h"
#include "app/globals.h"
#include "forms/Hauptdialog.h"
#include "forms/leistungsvergleich.h"
#include "platform/pf.h"
#include "platform/pf_test.h"
#include "power/power.h"
#include "power/power_graph.h"
#include "power/power_window.h"
#include "tests/power/power_fixture.h"

namespace {

// Drives the power comparison window by posting events to the event loop and checks what their
// handling leaves in the controls, the power globals and the graph canvas. Post queues one event
// and runs loop passes until the queue is empty; Menu, Click and LoseFocus are short forms of it.
// The posted events do not themselves change a text or a tick, so a test sets the control first
// and then posts. GraphDrawn searches the canvas journal, so the journal has to be restarted just
// before the event whose redraw is in question.
class PowerWindowTest : public ::testing::Test {
protected:
    // Stays 0 until SetUp copies the id from forms, after StartPowerWindow has run.
    int window = 0;

    // The order matters: showing the window queues records of its own, so the queue can be emptied
    // only afterwards. A record left over would be handled in a test's first pass. The modal log
    // is cleared too, so the dialog test finds only its own entries.
    void SetUp() override {
        powertest::StartPowerWindow();
        window = forms::powerComparisonWindow;
        app::isPowerComparisonWindowOpen = 1;
        pf::ShowWindow(window);
        while (pf::WaitEvent(0) != pf::EV_NONE) {}   // the show's own records
        pf::TestClearEvents();
        pf::TestClearModalLog();
    }

    // One event through the loop's dispatch.
    void Post(int code, int control = 0, int subtype = pf::SUB_NONE, int item = 0, int mouseX = 0, int wheel = 0,
              int modifiers = 0) {
        pf::TestPostEvent(code, window, control, subtype, item, mouseX, 0, wheel, modifiers);
        // Handling an event may queue further ones, so passes go on until none is pending. The
        // limit of ten keeps a handler that posts again and again from hanging the test.
        for (int i = 0; i < 10 && pf::TestPendingEvents() > 0; ++i) app::RunEventLoopPass();
    }
    void Menu(int item) { Post(pf::EV_MENU, 0, pf::SUB_NONE, item); }
    void Click(int control) { Post(pf::EV_CONTROL, control, pf::SUB_LEFT_CLICK); }
    void LoseFocus(int control) { Post(pf::EV_CONTROL, control, pf::SUB_LOST_FOCUS); }

    static bool GraphDrawn() {
        // rfind with position 0 tests whether the line starts with the word, without searching the
        // rest of it.
        for (const pf::Text& line : pf::TestJournal(pf::CanvasTarget(forms::powerGraphCanvas)))
            if (line.rfind("BeginVectorDrawing", 0) == 0) return true;
        return false;
    }
    // A steady ramp, 1000 to 7990 rpm over 700 samples 50 ms apart.
    static void SetRamp() {
        // Row 1 takes the time and row 2 the speed. Slot 0 is left alone because samples count
        // from 1; the last slot gets 50 x 699 = 34950 ms. The sample count is not set here.
        for (int s = 1; s <= power::POWER_RUN_MAX_SAMPLES; ++s) {
            power::powerRunSamples[1][s] = 50.0f * float(s - 1);
            power::powerRunSamples[2][s] = 1000.0f + 10.0f * float(s - 1);
        }
    }
};

TEST_F(PowerWindowTest, ParametersAreClampedStoredAndShownOnReturnAndFocusLoss) {
    struct Case {
        int* field;
        const char* typed;
        const char* shown;
    };
    // The cases run in order on one window and their values persist. The checks after the loop
    // rely on the last temperature case (-5) and the last pressure case (1100), so reordering
    // these rows can break them.
    const Case cases[] = {
        {&forms::airPressureField, "600", "700"},
        {&forms::airPressureField, "1200", "1100"},
        {&forms::temperatureField, "", "0"},
        {&forms::temperatureField, "-30", "-25"},
        {&forms::temperatureField, "-5", "-5"},
        {&forms::humidityField, "100", "99"},
        {&forms::vehicleMassField, "850kg", "850"},
        {&forms::wheelCrankRatioField, "0", "0.01"},
        {&forms::wheelCrankRatioField, "1.006", "1.01"},
        {&forms::wheelCrankRatioField, "25", "20.00"},
        {&forms::flywheelInertiaField, "12.34", "12.3"},
        {&forms::dragCoefficientField, "0.7", "0.70"},
        {&forms::frontalAreaField, "99", "10.00"},
        {&forms::rollerCircumferenceField, "0", "1"},
    };
    int n = 0;
    for (const Case& c : cases) {
        pf::SetControlText(*c.field, c.typed);
        // Restarted for each case, otherwise a drawing from the case before would satisfy the
        // redraw check.
        pf::TestStartJournal();
        // Return (item 1 or 2) or a focus loss of any control of the window validates all ten.
        if (n % 3 == 0) Menu(1);
        else if (n % 3 == 1) Menu(2);
        else LoseFocus(forms::showPowerCheck);
        EXPECT_EQ(pf::ControlText(*c.field), c.shown) << c.typed;
        EXPECT_TRUE(GraphDrawn()) << c.typed;
        ++n;
    }
    // The inertia is stored with two decimals but shown with one. A second Return without any edit
    // therefore reads 12.3 from the field and changes the stored 12.34.
    pf::SetControlText(forms::flywheelInertiaField, "12.34");
    Menu(1);
    EXPECT_FLOAT_EQ(power::powerRunParameters.flywheelInertiaKgm2, 12.34f);
    Menu(1);
    EXPECT_FLOAT_EQ(power::powerRunParameters.flywheelInertiaKgm2, 12.3f);   // the shown text read back
    EXPECT_EQ(power::powerRunParameters.ambientTemperatureC, -5);
    EXPECT_EQ(power::powerRunParameters.airPressureHpa, 1100);
}

TEST_F(PowerWindowTest, EwgAndDinExcludeEachOtherAndOptionsReevaluate) {
    SetRamp();
    // Both boxes are ticked when the click arrives, which is the state a user's click produces.
    // The handler has to keep the clicked one and clear the other.
    pf::SetControlState(forms::dinCorrectionCheck, 1);
    pf::SetControlState(forms::ewgCorrectionCheck, 1);   // as a click has just ticked it
    Click(forms::ewgCorrectionCheck);
    EXPECT_EQ(pf::ControlState(forms::dinCorrectionCheck), 0);
    EXPECT_EQ(pf::ControlState(forms::ewgCorrectionCheck), 1);
    pf::SetControlState(forms::dinCorrectionCheck, 1);
    Click(forms::dinCorrectionCheck);
    EXPECT_EQ(pf::ControlState(forms::ewgCorrectionCheck), 0);
    pf::SetControlState(forms::dinCorrectionCheck, 0);   // unticking one also clears the other
    pf::SetControlState(forms::ewgCorrectionCheck, 1);
    Click(forms::dinCorrectionCheck);
    EXPECT_EQ(pf::ControlState(forms::ewgCorrectionCheck), 0);

    // "linear" re-evaluates the run as a road run: row 3 becomes the vehicle speed in m/s.
    pf::SetControlState(forms::linearOption, 1);
    pf::SetControlState(forms::rotationalOption, 0);
    Click(forms::linearOption);
    // The first ramp sample has 1000 rpm: 1000 / 60 = 16.667 revolutions a second, times ratio 1.0
    // and circumference 100 / 100, gives 16.667 m/s.
    EXPECT_NEAR(power::powerRunSamples[3][1], 1000.0 / 60 * 1.0 * 100 / 100, 1e-3);
    EXPECT_GT(power::powerMaxRpm, 7000);

    // Every one of the thirteen options redraws; other controls do not.
    const int options[] = {forms::showPowerCheck,    forms::showTorqueCheck,       forms::showRawValuesCheck,
                           forms::dinCorrectionCheck, forms::ewgCorrectionCheck,   forms::addDragCheck,
                           forms::linearOption,       forms::rotationalOption,     forms::showMeasurementOption,
                           forms::showCurve1Check,    forms::showCurve2Check,      forms::showCurve3Check,
                           forms::showRpmOption};
    for (int option : options) {
        pf::TestStartJournal();
        Click(option);
        EXPECT_TRUE(GraphDrawn()) << pf::ControlName(option);
    }
    // The counter-check: a click on a plain text must leave the journal without a drawing, which
    // shows that the redraws above come from the options and not from any control event.
    pf::TestStartJournal();
    Click(forms::powerRunDateText);
    EXPECT_FALSE(GraphDrawn());
}

TEST_F(PowerWindowTest, StartAndStopByKeyAndButton) {
    SetRamp();
    // A count other than 0 makes the reset visible. Likewise the ramp has put 7990 into slot 700,
    // so the check on that slot proves that a start wipes the samples up to the last one.
    power::powerRunSampleCount = 123;
    Menu(power::MENU_POWER_START);
    EXPECT_EQ(power::isPowerRecording, 1);
    EXPECT_EQ(power::powerRunSampleCount, 0);
    EXPECT_EQ(power::powerRunDecimationCounter, 0);
    EXPECT_EQ(power::powerRunSamples[2][700], 0);
    EXPECT_EQ(pf::ControlMaximum(forms::powerRunProgress), 60000);
    EXPECT_EQ(pf::ControlState(forms::powerRunProgress), 0);

    // A start while recording begins again.
    power::powerRunSamples[2][5] = 4000;
    power::powerRunSampleCount = 5;
    Click(forms::powerStartButton);
    EXPECT_EQ(power::powerRunSampleCount, 0);
    EXPECT_EQ(power::powerRunSamples[2][5], 0);

    // An arbitrary position, set so that the return to 0 on stopping can be seen.
    pf::SetControlState(forms::powerRunProgress, 777);
    pf::TestStartJournal();
    Menu(power::MENU_POWER_STOP);
    EXPECT_EQ(power::isPowerRecording, 0);
    EXPECT_EQ(pf::ControlState(forms::powerRunProgress), 0);
    EXPECT_TRUE(GraphDrawn());

    // F12 without a recording clears the remaining time and refreshes all the same.
    pf::BeginPixelDrawing(pf::CanvasTarget(forms::powerRunRemainingCanvas));
    // Painted black first; otherwise the canvas could already show the background and the check
    // would pass without any clearing.
    pf::FillRect(0, 0, 110, 60, pf::Rgb(0, 0, 0));
    pf::EndPixelDrawing();
    pf::TestStartJournal();
    Click(forms::powerStopButton);
    EXPECT_TRUE(GraphDrawn());
    const pf::Colour corner = pf::Colour(pf::TestCanvasImage(forms::powerRunRemainingCanvas).pixel(5, 5)) | 0xFF000000u;
    EXPECT_EQ(corner, app::canvasBackgroundColour | 0xFF000000u);
}

TEST_F(PowerWindowTest, DescriptionIsCutThenCleaned) {
    struct Case {
        std::string typed, kept;
    };
    std::string longText;
    // Cutting must come before cleaning. The first 200 characters hold 50 commas, so cutting and
    // then removing them leaves 150 characters and no z. Cleaning first would leave 150 + 50 = 200
    // characters, and every z would survive the cut.
    for (int i = 0; i < 50; ++i) longText += "ab,c";            // 200 characters with 50 commas, then more
    longText += std::string(50, 'z');
    std::string cleaned;
    for (int i = 0; i < 50; ++i) cleaned += "abc";
    // A description with nothing left after cleaning becomes "...". A line break is removed
    // without a space in its place, hence "Lauf 1mit Öl".
    const Case cases[] = {
        {longText, cleaned},
        {",,,,", "..."},
        {"", "..."},
        {"Lauf 1\r\nmit Öl", "Lauf 1mit Öl"},
    };
    for (const Case& c : cases) {
        pf::SetControlText(forms::powerDescriptionField, c.typed);
        LoseFocus(forms::powerDescriptionField);
        EXPECT_EQ(power::powerRunDescription, c.kept) << c.typed;
        EXPECT_EQ(pf::ControlText(forms::powerDescriptionField), c.kept) << c.typed;
    }
}

TEST_F(PowerWindowTest, CursorFollowsWheelStepsAndClicks) {
    // Drawing comes first because a click is mapped with the axis end and plot width that the last
    // drawing left behind.
    power::DrawPowerGraph(power::POWER_GRAPH_CANVAS);             // axis 0..1000, plot area 50 + 660
    struct Wheel {
        int delta, modifiers, expected;
    };
    // A plain step is 1, Shift adds 9 and Control adds 99, so the steps are 10, 100 and, with both
    // keys, 1 + 9 + 99 = 109. A delta of 0 moves nothing.
    const Wheel wheels[] = {
        {+1, 0, 501}, {+1, pf::MOD_SHIFT, 510}, {+1, pf::MOD_CONTROL, 600},
        {+1, pf::MOD_SHIFT | pf::MOD_CONTROL, 609}, {-1, pf::MOD_SHIFT, 490}, {0, 0, 500},
    };
    for (const Wheel& w : wheels) {
        power::powerGraphCursorRpm = 500;
        Post(pf::EV_CONTROL, forms::powerGraphCanvas, pf::SUB_WHEEL, 0, 0, w.delta, w.modifiers);
        EXPECT_EQ(power::powerGraphCursorRpm, w.expected) << w.delta << " " << w.modifiers;
    }
    // 995 + 100 = 1095 would lie beyond the axis.
    power::powerGraphCursorRpm = 995;
    Post(pf::EV_CONTROL, forms::powerGraphCanvas, pf::SUB_WHEEL, 0, 0, +1, pf::MOD_CONTROL);
    EXPECT_EQ(power::powerGraphCursorRpm, 1000);                   // kept at the axis end

    struct Press {
        int x, expected;
    };
    // The cursor is (x - 50) x 1000 / 660, cut to a whole number and kept on the axis. x = 51
    // gives 1.5 and so 1, x = 711 gives 1001 and is held at 1000, and x = 10 lies left of the plot
    // and gives 0.
    const Press presses[] = {{50 + 330, 500}, {50 + 661, 1000}, {10, 0}, {50, 0}, {51, 1}};
    for (const Press& p : presses) {
        Post(pf::EV_CONTROL, forms::powerGraphCanvas, pf::SUB_LEFT_CLICK, 0, p.x);
        EXPECT_EQ(power::powerGraphCursorRpm, p.expected) << p.x;
    }
}

TEST_F(PowerWindowTest, CursorClickUsesA64BitProductAndWaitsForALaidOutGraph) {
    // One sample is enough to stretch the axis. 2e9 is exact as a float and still below the 32-bit
    // limit of 2147483647, so the axis end can be compared for equality.
    power::powerRunSamples[2][1] = 2.0e9f;                          // a loaded file far beyond any engine
    power::DrawPowerGraph(power::POWER_GRAPH_CANVAS);
    ASSERT_EQ(power::powerMaxRpm, 2000000000);
    Post(pf::EV_CONTROL, forms::powerGraphCanvas, pf::SUB_LEFT_CLICK, 0, 50 + 330);
    EXPECT_EQ(power::powerGraphCursorRpm, 1000000000);             // 330 x 2e9 / 660; 32 bits would overflow

    // The width is the divisor in the click mapping, so at 0 the click has to be ignored: the
    // cursor keeps its marker value 77 and nothing is redrawn.
    power::powerGraphWidth = 0;                                     // not laid out yet
    power::powerGraphCursorRpm = 77;
    pf::TestStartJournal();
    Post(pf::EV_CONTROL, forms::powerGraphCanvas, pf::SUB_LEFT_CLICK, 0, 200);
    EXPECT_EQ(power::powerGraphCursorRpm, 77);
    EXPECT_FALSE(GraphDrawn());
}


// A file speed beyond 32 bits puts the axis end at INT32_MAX; a wheel step there must keep
// the cursor at the end (and never wrap it below 0).
TEST_F(PowerWindowTest, WheelStepAtTheEndOfA32BitAxisKeepsTheCursorThere) {
    power::powerRunSamples[2][1] = 3.0e9f;
    power::DrawPowerGraph(power::POWER_GRAPH_CANVAS);
    ASSERT_EQ(power::powerMaxRpm, INT32_MAX);
    power::powerGraphCursorRpm = INT32_MAX;
    // With both keys the step is 109, and adding that to INT32_MAX does not fit in 32 bits.
    Post(pf::EV_CONTROL, forms::powerGraphCanvas, pf::SUB_WHEEL, 0, 0, +1, pf::MOD_SHIFT | pf::MOD_CONTROL);
    EXPECT_EQ(power::powerGraphCursorRpm, INT32_MAX);
}
TEST_F(PowerWindowTest, LoadSaveAndPrintButtonsOpenTheirDialogs) {
    // One answer is queued for each dialog the clicks will open: three for loading, one for
    // saving, one for printing.
    pf::TestAnswerFile("Leistungsvergleichsdatei laden", "");
    pf::TestAnswerFile("Leistungsvergleichsdatei laden", "");
    pf::TestAnswerFile("Leistungsvergleichsdatei laden", "");
    pf::TestAnswerFile("Leistungsvergleich speichern", "");
    pf::TestAnswerPrint(false);
    for (int button : {forms::powerLoadButton, forms::curve2LoadButton, forms::curve3LoadButton}) {
        pf::TestStartJournal();
        Click(button);
        EXPECT_TRUE(GraphDrawn()) << pf::ControlName(button);       // redrawn also after a cancelled dialog
    }
    Click(forms::powerSaveButton);
    Click(forms::powerPrintButton);
    std::vector<std::string> kinds;
    for (const pf::ModalRecord& r : pf::TestModalLog()) kinds.push_back(r.kind);
    // The log has to match in order as well as in kind, so each button is shown to open its own
    // dialog, once.
    EXPECT_EQ(kinds, (std::vector<std::string>{"open", "open", "open", "save", "print"}));
    EXPECT_EQ(pf::ControlText(forms::statusText), "Drucken abgebrochen");
    // No answer may be left over, or one of the dialogs never asked for it.
    EXPECT_EQ(pf::TestPendingAnswers(), 0);
}

TEST_F(PowerWindowTest, ClickAfterPrintingMapsThroughTheWindowGraph) {
    power::DrawPowerGraph(power::POWER_GRAPH_CANVAS);
    pf::TestSetPrintToImage(1);
    Click(forms::powerPrintButton);
    // Stops the test if nothing was printed, because the click below would then map correctly
    // without proving anything.
    ASSERT_EQ(pf::ControlText(forms::statusText), "Leistungsvergleich gedruckt");
    Post(pf::EV_CONTROL, forms::powerGraphCanvas, pf::SUB_LEFT_CLICK, 0, 50 + 165);
    EXPECT_EQ(power::powerGraphCursorRpm, 250);                  // 165 x 1000 / 660, not the page's 460
}

TEST_F(PowerWindowTest, ClosingDuringARecordingHidesTheWindowAndTheRunGoesOn) {
    Menu(power::MENU_POWER_START);
    // Closing is not stopping: the window is hidden and its open flag cleared, but the recording
    // flag stays set.
    Post(pf::EV_CLOSE);
    EXPECT_EQ(app::isPowerComparisonWindowOpen, 0);
    EXPECT_FALSE(pf::IsWindowShown(window));
    EXPECT_EQ(power::isPowerRecording, 1);
}

}  // namespace
