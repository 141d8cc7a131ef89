// Real X input during the test window's sequences and the table editor's letter pauses, on a
// private Xvfb: Esc ends a flow-test run (pump off before the abort box), a click during a run
// leaves no trace, a click during an output test or the learned-map read is handled once after
// it, and keys typed during the map editor's pauses are each handled once.
#include <algorithm>
#include <string>

#include <QApplication>
#include <QWidget>

#include "editors/table_editor.h"
#include "forms/Hauptdialog.h"
#include "forms/lernen.h"
#include "link/live_poll.h"
#include "link/setup_block.h"
#include "tests/support/x_loop.h"
#include "tests/tools/test_window_fixture.h"
#include "tools/test_window.h"

namespace {

using realx::RunLoopFor;
using testwin::Lines;

class RealInput : public testwin::TestWindowFixture {
protected:
    void SetUp() override {
        TestWindowFixture::SetUp();
        ASSERT_TRUE(Connect());
        pf::TestSetSleepScale(1);   // real pauses: the input arrives while one of them runs
    }
    void TearDown() override {
        EXPECT_TRUE(realx::WaitSent()) << realx::LastError();
        TestWindowFixture::TearDown();
    }

    static long Count(const Lines& lines, const std::string& line) { return std::count(lines.begin(), lines.end(), line); }
    static long Index(const Lines& lines, const std::string& line) {
        return std::find(lines.begin(), lines.end(), line) - lines.begin();
    }
    static long Pulses(const Lines& trace, const std::string& button) {
        return std::count_if(trace.begin(), trace.end(), [&](const std::string& l) {
            return l.rfind("text " + button + " ", 0) == 0 && l != "text " + button + " Start" &&
                   l != "text " + button + " Test";
        });
    }
};

const std::string kPumpOff = "write 01 00 00";
const std::string kAbortBox = "message Achtung Test abgebrochen.\rErgebnis nicht verwendbar !";

TEST_F(RealInput, EscAfterAFewPulsesEndsTheFlowTestRunWithThePumpOffBeforeTheAbortBox) {
    ASSERT_TRUE(realx::ActivateForInput(forms::testWindow)) << realx::LastError();
    tools::injectorTestPulseCount = 200;   // 10 s when nothing stops it
    pf::TestAnswerMessage("Achtung", pf::ANS_OK);
    pf::TestAnswerMessage("Achtung", pf::ANS_OK);
    realx::PressKey("Escape", 1600);       // after the pump's second, some pulses in
    const Lines trace = TraceOf([&] { Click(forms::flowTestLong1Button); }, {"flowTestLong1Button"});
    ASSERT_TRUE(realx::WaitSent()) << realx::LastError();

    const long pulses = Pulses(trace, "flowTestLong1Button");
    EXPECT_GE(pulses, 1);
    EXPECT_LT(pulses, 200) << "Esc did not stop the run";
    ASSERT_EQ(Count(trace, kAbortBox), 1);
    EXPECT_EQ(Count(trace, kPumpOff), 1);
    EXPECT_LT(Index(trace, kPumpOff), Index(trace, kAbortBox)) << "the pump goes off before the box";
    EXPECT_EQ(trace.back(), "text flowTestLong1Button Test");
    EXPECT_EQ(pf::TestPendingAnswers(), 0);

    const Lines after = TraceOf([&] { RunLoopFor(300); });
    EXPECT_EQ(Count(after, "write 56"), 0) << "nothing of the run is handled after it";
}

TEST_F(RealInput, AClickOnAnotherTestButtonDuringAFlowTestRunLeavesNoTraceAfterIt) {
    ASSERT_TRUE(realx::ActivateForInput(forms::testWindow)) << realx::LastError();
    tools::injectorTestPulseCount = 40;    // about 3 s with the pump's second
    pf::TestAnswerMessage("Achtung", pf::ANS_OK);
    realx::ClickControl(forms::flowTestLong3Button, 1500);
    const Lines trace = TraceOf([&] { Click(forms::flowTestLong1Button); }, {"flowTestLong1Button"});
    ASSERT_TRUE(realx::WaitSent()) << realx::LastError();
    EXPECT_EQ(Pulses(trace, "flowTestLong1Button"), 40) << "a click does not end the run";
    EXPECT_EQ(Count(trace, kAbortBox), 0);

    const Lines after = TraceOf([&] { RunLoopFor(500); });
    EXPECT_EQ(Count(after, "write 56"), 0) << "no test started after the run";
    EXPECT_EQ(pf::TestModalLog().size(), 1u) << "no second box";
}

TEST_F(RealInput, AClickDuringAnOutputTestIsHandledOnceAfterIt) {
    ASSERT_TRUE(realx::ActivateForInput(forms::testWindow)) << realx::LastError();
    const std::string output1Of1 = "write 02 00 01";   // "Ausgang 1" with "1x"
    realx::ClickControl(forms::output1TestButton, 1000);
    const Lines during = TraceOf([&] { Click(forms::pumpTestButton); });
    ASSERT_TRUE(realx::WaitSent()) << realx::LastError();
    EXPECT_EQ(Writes(during), (Lines{"write 56", "write 01 00 01", "write 56", kPumpOff})) << "no event read";

    const Lines after = TraceOf([&] { RunLoopFor(2000); });
    EXPECT_EQ(Count(after, output1Of1), 1);
}

TEST_F(RealInput, AClickDuringTheLearnedMapPauseIsHandledOnceAfterIt) {
    ASSERT_TRUE(realx::ActivateForInput(forms::testWindow)) << realx::LastError();
    orvlink::learningActive = 1;
    pf::SetControlState(forms::showLearnedMapCheck, 1);
    realx::ClickControl(forms::output1TestButton);
    pf::TestStartTrace();
    // The read's 100 ms pause, repeated until the click has surely come in during one.
    const int64_t end = pf::TickMs() + 1000;
    while (pf::TickMs() < end) orvlink::ReadLearnedMap();
    ASSERT_TRUE(realx::WaitSent()) << realx::LastError();
    orvlink::ReadLearnedMap();
    pf::TestStopTrace();
    EXPECT_EQ(Count(Writes(pf::TestTrace()), "write 02 00 01"), 0) << "no event read in the pause";
    orvlink::learningActive = 0;

    const Lines after = TraceOf([&] { RunLoopFor(2000); });
    EXPECT_EQ(Count(after, "write 02 00 01"), 1);
}

TEST_F(RealInput, KeysTypedDuringTheMapEditorsLetterPausesAreEachHandledOnce) {
    ASSERT_TRUE(realx::ActivateForInput(forms::mainWindow)) << realx::LastError();
    // No entry field has the focus, else it would take the "+" keys as text.
    if (QWidget* field = QApplication::focusWidget()) field->clearFocus();
    editors::mapEditCol = 3;
    editors::mapEditRow = 2;
    orvlink::injectionMap[3][2] = 1500;
    realx::PressKey("F5");
    ASSERT_TRUE(realx::WaitSent()) << realx::LastError();
    RunLoopFor(300);
    ASSERT_EQ(editors::editMode, 1);
    // Five keypad "+" 5 ms apart: all but the first arrive while a 20 ms pause runs.
    pf::TestStartTrace();
    realx::PressKey("KP_Add KP_Add KP_Add KP_Add KP_Add");
    ASSERT_TRUE(realx::WaitSent()) << realx::LastError();
    RunLoopFor(800);
    pf::TestStopTrace();
    EXPECT_EQ(orvlink::injectionMap[3][2], 1505);
    EXPECT_EQ(Count(Writes(pf::TestTrace()), "write 4b"), 5);
}

}  // namespace
