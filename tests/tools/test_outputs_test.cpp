// Output tests, the tachometer value, the test ignition mode, the restart and the command
// gates of the test window, as traces of bytes, pauses and button texts.
#include <limits>

#include <QApplication>
#include <QWidget>

#include "forms/Einstellungendialog.h"
#include "link/setup_block.h"
#include "tests/tools/test_window_fixture.h"
#include "tools/test_window.h"

namespace {

using testwin::Add;
using testwin::Lines;
using testwin::Pause;
using testwin::Text;
using testwin::V;
using testwin::W;

// The tests share one pattern: the fixture's Click, Return or a direct call runs the real handler,
// TraceOf records what the platform layer saw, and the record is compared with lines built by V,
// W, Text and Pause. SetUp leaves the port closed, so a test that expects bytes calls Connect
// first. Sleeps take no time here, yet they still appear in the trace, which is how pauses are
// checked.
class OutputTest : public testwin::TestWindowFixture {};

// n one-second repetitions counted down on the button, ending with its caption.
Lines Countdown(const std::string& button, const std::string& caption, int n, bool portOpen = true) {
    // With n = 3 this gives "(3)", "(2)", "(1)", each followed by a 1000 ms pause, then the
    // caption. With the port closed each pause loses its "drain" line but keeps its sleep.
    Lines out;
    for (int left = n; left >= 1; --left) {
        Add(out, Text(button, "(" + std::to_string(left) + ")"));
        Add(out, Pause(1000, portOpen));
    }
    Add(out, Text(button, caption));
    return out;
}

// Compares whole traces, so the order of writes, drains, pauses and button texts counts, not just
// the bytes. Pump, outputs and tachometer send their command before the countdown starts;
// injectors and coils show the count first and send inside each repetition.
TEST_F(OutputTest, EachButtonSendsItsSequenceWithPausesAndCountdown) {
    ASSERT_TRUE(Connect());
    struct Case {
        const char* name;
        int* button;
        bool tenTimes;
        int32_t coilChargeTime;
        const char* tachoText;
        std::function<Lines()> expected;
    };
    const Case cases[] = {
        {"pump ignores 10x", &forms::pumpTestButton, true, 4, "", [] {
             // Value 1 switches the pump on and value 0 switches it off after three seconds, even
             // though the 10x option is set for this case.
             Lines l = V(1, 1);
             Add(l, Countdown("pumpTestButton", "Benzinpumpe", 3));
             Add(l, V(1, 0));
             return l;
         }},
        {"output 1 once", &forms::output1TestButton, false, 4, "", [] {
             Lines l = V(2, 1);
             Add(l, Countdown("output1TestButton", "Ausgang 1", 1));
             return l;
         }},
        {"output 2 ten times", &forms::output2TestButton, true, 4, "", [] {
             // The repeat count travels as the value of a single command, so ten repetitions still
             // mean one "V" and ten counted seconds.
             Lines l = V(3, 10);
             Add(l, Countdown("output2TestButton", "Ausgang 2", 10));
             return l;
         }},
        {"injector 3 once: 15 pulses of 125 ms", &forms::injector3TestButton, false, 4, "", [] {
             Lines l = Text("injector3TestButton", "(1)");
             for (int i = 0; i < 15; ++i) {
                 // The 125 ms pulse goes out as 62534, which is f4 46 in the payload, close to the
                 // 16-bit limit of 65535. The count on the button changes per group of 15 pulses,
                 // not per pulse.
                 Add(l, V(9, 62534));
                 Add(l, Pause(50));
             }
             Add(l, Text("injector3TestButton", "E-Ventil 3"));
             return l;
         }},
        {"injector 1 ten times", &forms::injector1TestButton, true, 4, "", [] {
             Lines l;
             for (int left = 10; left >= 1; --left) {
                 Add(l, Text("injector1TestButton", "(" + std::to_string(left) + ")"));
                 for (int i = 0; i < 15; ++i) {
                     Add(l, V(7, 62534));
                     Add(l, Pause(50));
                 }
             }
             Add(l, Text("injector1TestButton", "E-Ventil 1"));
             return l;
         }},
        {"coil 1 ten times at 1 ms", &forms::coil1TestButton, true, 4, "", [] {
             Lines l;
             for (int left = 10; left >= 1; --left) {
                 Add(l, Text("coil1TestButton", "(" + std::to_string(left) + ")"));
                 // A coilChargeTime of 4 is 1 ms, so the stored unit is a quarter of a
                 // millisecond. The value sent is 125 per millisecond: 4 gives 125, 32 gives 1000,
                 // and 1 gives 31.25, sent as 31.
                 Add(l, V(4, 125));
                 Add(l, Pause(100));
             }
             Add(l, Text("coil1TestButton", "Zündschalter 1"));
             return l;
         }},
        {"coil 2 once at 0.25 ms", &forms::coil2TestButton, false, 1, "", [] {
             Lines l = Text("coil2TestButton", "(1)");
             Add(l, V(5, 31));
             Add(l, Pause(100));
             Add(l, Text("coil2TestButton", "Zündschalter 2"));
             return l;
         }},
        {"coil 3 once at 8 ms", &forms::coil3TestButton, false, 32, "", [] {
             Lines l = Text("coil3TestButton", "(1)");
             Add(l, V(6, 1000));
             Add(l, Pause(100));
             Add(l, Text("coil3TestButton", "Zündschalter 3"));
             return l;
         }},
        {"tachometer 1000 rpm, ten seconds whatever 1x", &forms::tachoTestButton, false, 4, "1000", [] {
             // The value is the speed itself, and no second command follows the ten seconds.
             Lines l = V(10, 1000);
             Add(l, Countdown("tachoTestButton", "Drehz.-Ausg.", 10));
             return l;
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Both options are written each time, so no case inherits the choice of the one before.
        pf::SetControlState(c.tenTimes ? forms::repeatTenOption : forms::repeatOnceOption, 1);
        pf::SetControlState(c.tenTimes ? forms::repeatOnceOption : forms::repeatTenOption, 0);
        orvlink::coilChargeTime = c.coilChargeTime;
        pf::SetControlText(forms::tachoTestRpmField, c.tachoText);
        // The control's name is what "text" trace lines carry. Passing it to TraceOf keeps this
        // button's captions and drops the texts of other controls.
        const std::string name = pf::ControlName(*c.button);
        EXPECT_EQ(TraceOf([&] { Click(*c.button); }, {name}), c.expected());
    }
}

// Calls SendTestCommand directly to reach values the buttons do not produce. Fractions are cut off
// (0.25 * 125 = 31.25 sends 31), and results outside 0 to 65535 stop at the nearer end: 1000 ms on
// code 4 would be 125000 and sends 65535. NaN sends 0. Codes 0 and 11 still go out, but with value
// 0.
TEST_F(OutputTest, TestValuesAreConvertedAndSaturatedToSixteenBits) {
    ASSERT_TRUE(Connect());
    struct Case { int code; float value; int sent; };
    const Case cases[] = {
        {7, 15.0f, 7504},  {9, 6.0f, 3001},   {6, 0.25f, 31},     {5, 8.0f, 1000},   {10, 16000.0f, 16000},
        {11, 5.0f, 0},     {0, 7.0f, 0},      {10, 70000.0f, 65535}, {10, -5.0f, 0}, {4, 1000.0f, 65535},
        {1, std::numeric_limits<float>::quiet_NaN(), 0}, {2, std::numeric_limits<float>::infinity(), 65535},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("code " + std::to_string(c.code) + " value " + std::to_string(c.value));
        EXPECT_EQ(TraceOf([&] { tools::SendTestCommand(c.code, c.value); }), V(c.code, c.sent));
    }
}

TEST_F(OutputTest, TachometerSendsTheFieldTextAtTheClickWithinItsRange) {
    ASSERT_TRUE(Connect());
    struct Case { const char* typed; int sent; };
    // Text is read leniently: leading blanks and trailing letters are skipped, and an empty field
    // counts as too low. The result is then held between 500 and 16000, so "100" sends 500 and
    // "20000" sends 16000.
    const Case cases[] = {{"16000", 16000}, {"20000", 16000}, {"100", 500}, {"", 500}, {" 2500x", 2500},
                          {"-70000", 500}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        tools::tachoTestRpm = 3000;   // the stored value plays no part
        pf::SetControlText(forms::tachoTestRpmField, c.typed);
        const Lines writes = Writes(TraceOf([&] { Click(forms::tachoTestButton); }));
        // One "V" makes two writes, the letter and the payload. The size must hold before
        // writes[1] is read, hence ASSERT. For 2500 the payload is "write 0a 09 c4".
        ASSERT_EQ(writes.size(), 2u);
        EXPECT_EQ(writes[1], Writes(V(10, c.sent))[1]);
        EXPECT_EQ(pf::ControlText(forms::tachoTestRpmField), c.typed) << "the click does not validate";
    }
}

TEST_F(OutputTest, WithThePortClosedOnlyTheCountdownAndItsPausesRun) {
    // Connect is not called, so the expected trace has no "V" and no drains, just three counts
    // with their sleeps and the caption.
    Lines expected = Countdown("pumpTestButton", "Benzinpumpe", 3, false);
    EXPECT_EQ(TraceOf([&] { Click(forms::pumpTestButton); }, {"pumpTestButton"}), expected);
}

TEST_F(OutputTest, CommandsAreDroppedSilentlyWhereTheirGateIsShut) {
    // "V" needs the open port, "W" and "N" the identified controller; none goes out during a
    // firmware update, whose blocks share the port.
    ASSERT_TRUE(Connect());
    orvlink::sensorBeforeTdc = 180;
    struct Case { const char* state; int open, identified, updating; bool v, wn; };
    const Case cases[] = {
        {"identified", 1, 1, 0, true, true},
        {"open, not identified", 1, 0, 0, true, false},
        {"firmware update", 1, 1, 1, false, false},
        {"closed", 0, 0, 0, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.state);
        // The flags are set directly while the simulated port stays connected, so each gate is
        // tested by its variable alone.
        orvlink::isPortOpen = c.open;
        orvlink::isIdentified = c.identified;
        orvlink::isFirmwareUpdating = c.updating;
        Lines expected;
        // The expected lines follow the order of the clicks below: pump on and off, sensor,
        // restart. A shut gate removes its lines without moving the others.
        if (c.v) Add(expected, Writes(V(1, 1)));
        if (c.v) Add(expected, Writes(V(1, 0)));
        if (c.wn) Add(expected, Writes(W(6, 180)));   // "+" at 180 still sends 180
        if (c.wn) Add(expected, {"write 4e"});
        EXPECT_EQ(Writes(TraceOf([&] {
                      Click(forms::pumpTestButton);
                      Click(forms::sensorPlusButton);
                      Click(forms::restartDeviceButton);
                  })),
                  expected);
        EXPECT_EQ(pf::TestModalLog().size(), 0u);
    }
    // The flags are put back to the identified state, since the last case left them closed and the
    // restart below has to go out.
    orvlink::isPortOpen = 1;
    orvlink::isIdentified = 1;
    orvlink::isFirmwareUpdating = 0;
    EXPECT_EQ(TraceOf([&] { Click(forms::restartDeviceButton); }), Lines{"write 4e"}) << "no pause, no payload";
}

// The mode byte is the angle plus 50, so -50 to 50 degrees become 0 to 100, and 255 means by the
// curve. Typing 75 is limited to 50 and sends 100; "x" counts as 0 and sends 50. Choosing the
// option that already applies sends nothing.
TEST_F(OutputTest, IgnitionModeFollowsOptionsAndValidatedAngle) {
    ASSERT_TRUE(Connect());
    struct Case {
        const char* name;
        int32_t modeBefore;
        int32_t angleBefore;
        const char* angleTyped;   // nullptr: an option is clicked instead of Return
        int* option;
        Lines writes;
        int32_t modeAfter;
        const char* angleShown;
    };
    const Case cases[] = {
        {"Return with 75 while by the curve", 255, 0, "75", nullptr, Writes(W(7, 100)), 100, "50"},
        {"Return with -60", 60, 0, "-60", nullptr, Writes(W(7, 0)), 0, "-50"},
        {"Return with no number", 255, 12, "x", nullptr, Writes(W(7, 50)), 50, "0"},
        {"Kennlinie while constant", 60, 10, nullptr, &forms::ignitionByCurveOption, Writes(W(7, 255)), 255, "0"},
        {"Kennlinie while by the curve", 255, 10, nullptr, &forms::ignitionByCurveOption, {}, 255, "0"},
        {"Konstant while by the curve", 255, 10, nullptr, &forms::ignitionConstantOption, Writes(W(7, 60)), 60, "0"},
        {"Konstant while constant", 40, 10, nullptr, &forms::ignitionConstantOption, {}, 40, "0"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        orvlink::testIgnitionMode = c.modeBefore;
        tools::testIgnitionAngle = c.angleBefore;
        // Option cases put "0" in the field while the stored angle is 10. Konstant then sends 60,
        // not 50, which shows that it uses the stored angle and leaves the field alone.
        pf::SetControlText(forms::testIgnitionAngleField, c.angleTyped ? c.angleTyped : "0");
        const Lines writes = Writes(TraceOf([&] {
            if (c.option) Click(*c.option);
            else Return();
        }));
        EXPECT_EQ(writes, c.writes);
        EXPECT_EQ(orvlink::testIgnitionMode, c.modeAfter);
        EXPECT_EQ(pf::ControlText(forms::testIgnitionAngleField), c.angleShown);
    }

    // Not identified: the options send nothing and change no variable.
    orvlink::isIdentified = 0;
    for (int* option : {&forms::ignitionByCurveOption, &forms::ignitionConstantOption}) {
        // 70 is a constant mode, so Kennlinie would send 255 here if the controller were
        // identified.
        orvlink::testIgnitionMode = 70;
        EXPECT_TRUE(Writes(TraceOf([&] { Click(*option); })).empty());
        EXPECT_EQ(orvlink::testIgnitionMode, 70);
    }
}

TEST_F(OutputTest, AClickDuringATestIsHandledAfterIt) {
    ASSERT_TRUE(Connect());
    pf::TestStartTrace();
    // Both clicks are posted by hand because Click runs a loop pass after each post. They have to
    // be waiting together before the first pass begins.
    pf::TestPostEvent(pf::EV_CONTROL, forms::testWindow, forms::pumpTestButton, pf::SUB_LEFT_CLICK, 0);
    pf::TestPostEvent(pf::EV_CONTROL, forms::testWindow, forms::output1TestButton, pf::SUB_LEFT_CLICK, 0);
    app::RunEventLoopPass();
    EXPECT_EQ(pf::TestPendingEvents(), 1) << "the pump test reads no event";
    EXPECT_EQ(Writes(pf::TestTrace()), (Lines{"write 56", "write 01 00 01", "write 56", "write 01 00 00"}));
    app::RunEventLoopPass();
    pf::TestStopTrace();
    // The trace ran through both passes, so entries 0 to 3 belong to the pump test and 4 and 5 to
    // output 1.
    const Lines all = Writes(pf::TestTrace());
    ASSERT_EQ(all.size(), 6u);
    EXPECT_EQ(all[4], "write 56");
    EXPECT_EQ(all[5], "write 02 00 01");
}

TEST_F(OutputTest, ClickingButtonsAndOptionsKeepsTheFieldFocusAndValidatesNothing) {
    pf::ShowWindow(forms::testWindow);
    pf::ActivateWindow(forms::testWindow);
    pf::TestFocus(forms::tachoTestRpmField);
    // Empties the queue of events from showing, activating and focusing, so a lost-focus event
    // found later can only come from the clicks.
    while (pf::WaitEvent(0) != pf::EV_NONE) {}
    pf::SetControlText(forms::tachoTestRpmField, "100");
    for (int control : {forms::repeatTenOption, forms::ignitionConstantOption, forms::sensorPlusButton}) {
        pf::TestClick(control);
        EXPECT_EQ(QApplication::focusWidget(), pf::TestWidgetOfControl(forms::tachoTestRpmField))
            << pf::ControlName(control);
    }
    while (pf::WaitEvent(0) != pf::EV_NONE) EXPECT_NE(pf::EventSubtype(), pf::SUB_LOST_FOCUS);
    EXPECT_EQ(pf::ControlText(forms::tachoTestRpmField), "100") << "not validated";
}

}  // namespace
