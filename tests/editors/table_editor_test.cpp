// Keyboard table editor against the simulated controller: key -> value -> bytes on the wire,
// the pause after the letter, block changes, typed values, and when nothing may be sent.
#include <QApplication>
#include <QLineEdit>
#include <QTimer>
#include <QtTest/QTest>

#include <chrono>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "app/event_loop.h"
#include "app/globals.h"
#include "app/main_window.h"
#include "app/settings.h"
#include "editors/table_editor.h"
#include "forms/Hauptdialog.h"
#include "link/link.h"
#include "link/setup_block.h"
#include "link/setup_file.h"
#include "platform/pf.h"
#include "platform/pf_test.h"
#include "tests/link/link_fixture.h"

namespace {

using Bytes = std::vector<uint8_t>;
using editors::editMode;

// The other keys appear in the tables as bare item numbers: 5 to 8 are left, right, up and down, 9
// and 11 are plus, 10 and 12 minus, and 30 to 33 are the same four value keys with Shift.
constexpr int F3 = app::MENU_MAP_BLOCK_UP, F4 = app::MENU_MAP_BLOCK_DOWN, F9 = app::MENU_MAP_ENTER_VALUE;

// A test sets program state directly, drains old bytes with Received(0) and old messages with
// MarkMessages(), triggers one key through Item or Key, then compares the new state, bytes and
// messages. Skipping the drain would count the output of Select or of an earlier case as the key's
// own.
class TableEditorTest : public LinkFixture {
protected:
    void SetUp() override {
        LinkFixture::SetUp();
        // The value keys treat this limit as exclusive: 59998 + 1 is taken, 59999 + 1 is refused.
        // The block keys and the typed value do not use it; their cases reach 65000.
        app::mapValueLimitUs = 60000;
        // TearDown sets the scale back to 1, so a test that needs real pauses or none must choose
        // for itself after this point.
        pf::TestSetSleepScale(0);   // the pause has its own test
        app::comTimerMs = 60000;    // no live poll between the keys, whose bytes are compared
        pf::ShowWindow(forms::mainWindow);
        pf::ActivateWindow(forms::mainWindow);
        // Empties the queue of what showing and activating the window produced, so the first key
        // of a test does not share its passes with those events.
        while (pf::WaitEvent(0) != pf::EV_NONE) {
        }
    }
    void TearDown() override {
        pf::TestSetSleepScale(1);
        LinkFixture::TearDown();
    }

    // One main-window menu item through the loop (dispatch and redraw), after whatever the
    // window queued before it (an activation when a box closed).
    void Item(int item) {
        pf::TestPostEvent(pf::EV_MENU, forms::mainWindow, 0, pf::SUB_NONE, item);
        // Handling an event can queue another, so passes go on until the queue is empty. The bound
        // of five keeps a handler that posts without end from hanging the test.
        for (int i = 0; i < 5 && pf::TestPendingEvents() > 0; ++i) app::RunEventLoopPass();
    }
    // A real key press at the main window's focus; handles what it produced.
    void Key(int qtKey, int qtModifiers = 0) {
        // Unlike Item, this goes through focus and key binding, so it can show that a key is
        // unbound or lands in a text field, which a posted menu item cannot.
        pf::TestKey(forms::mainWindow, qtKey, qtModifiers);
        for (int i = 0; i < 5 && pf::TestPendingEvents() > 0; ++i) app::RunEventLoopPass();
    }
    // Bytes the controller received since the last call (waits for `expected` of them, or a
    // short while when none are expected).
    Bytes Received(size_t expected) {
        // The result of the wait is not looked at: after a timeout the bytes so far are returned
        // and the caller's comparison fails. With 0 expected, the 30 ms wait gives a byte that
        // should not have been sent time to turn up.
        if (expected > 0) sim.WaitForReceived(expected, 1000);
        else sim.WaitForReceived(1, 30);
        Bytes out;
        for (const OrvSim::RxByte& b : sim.ReceivedBytes()) out.push_back(b.value);
        // Clearing here makes each call report only new bytes, which is also why a bare
        // Received(0) serves as a drain.
        sim.ClearReceived();
        return out;
    }
    // The mode is the index: 1 map, 2 air temperature, 3 ignition, 4 engine temperature. Entry 0
    // is a filler, as mode 0 is reached through MENU_EDIT_END. A failed ASSERT leaves only this
    // helper, and the calling test runs on.
    void Select(int mode) {
        const int items[5] = {0, app::MENU_EDIT_MAP, app::MENU_EDIT_AIR_TEMP, app::MENU_EDIT_IGNITION,
                              app::MENU_EDIT_ENGINE_TEMP};
        Item(items[mode]);
        ASSERT_EQ(editMode, mode);
    }
    // Gives an empty text when there is no message, which is what the cases compare with for a
    // refused key.
    std::string LastMessage() const {
        std::vector<std::string> m = Messages();
        return m.empty() ? "" : m.back();
    }
};

// [SECTION] Value keys

TEST_F(TableEditorTest, ValueKeysChangeThePointAndSendIt) {
    ASSERT_TRUE(Connect());
    // Indices count from 0 in the program and from 1 on the wire, so column 3, row 2 is sent as 4,
    // 3 and curve index 5 as 6.
    editors::mapEditCol = 3;
    editors::mapEditRow = 2;
    editors::airTempEditIndex = editors::ignitionEditIndex = editors::engineTempEditIndex = 5;
    struct Case {
        const char* what;
        int mode;
        int item;
        bool x100;
        int before, after;
        Bytes bytes;   // empty: refused, nothing sent
        const char* message;
    };
    const char* const kMap = "Einspritzkennfeld aktualisiert";
    const char* const kAir = "Einspritzkorrekturkennlinie(ASLT) aktualisiert";
    const char* const kEngine = "Einspritzkorrekturkennlinie(MT) aktualisiert";
    const char* const kIgnition = "Zündkennlinie aktualisiert";
    // The step is 1, or 10 with Shift, and the x100 box multiplies it for the map only: Shift+
    // with x100 takes 58999 to 59999. A step that would leave the range is refused whole, not
    // clamped: 9 with Shift- stays 9, and 141 + 10 on the air curve stays 141. The curve tops, 150
    // for air and 50 for ignition, can themselves be reached. Map values go out low byte first, so
    // 1501 (0x05DD) is sent as DD 05.
    const Case cases[] = {
        {"map + at 1500", 1, 9, false, 1500, 1501, {0x4B, 4, 3, 0xDD, 0x05}, kMap},
        {"map + (187) at 59998", 1, 11, false, 59998, 59999, {0x4B, 4, 3, 0x5F, 0xEA}, kMap},
        {"map + at 59999", 1, 9, false, 59999, 59999, {}, nullptr},
        {"map + above the limit (from F3)", 1, 9, false, 64000, 64000, {}, nullptr},
        {"map Shift+ x100 at 58999", 1, 30, true, 58999, 59999, {0x4B, 4, 3, 0x5F, 0xEA}, kMap},
        {"map Shift+ (187) x100 at 59000", 1, 32, true, 59000, 59000, {}, nullptr},
        {"map Shift+ at 100", 1, 30, false, 100, 110, {0x4B, 4, 3, 110, 0}, kMap},
        {"map - at 0", 1, 10, false, 0, 0, {}, nullptr},
        {"map Shift- at 9", 1, 31, false, 9, 9, {}, nullptr},
        {"map - (189) x100 at 100", 1, 12, true, 100, 0, {0x4B, 4, 3, 0, 0}, kMap},
        {"map Shift- (189) at 10", 1, 33, false, 10, 0, {0x4B, 4, 3, 0, 0}, kMap},
        {"air + at 149", 2, 9, false, 149, 150, {0x54, 6, 150}, kAir},
        {"air + at 150", 2, 11, false, 150, 150, {}, nullptr},
        {"air Shift+ at 140", 2, 30, false, 140, 150, {0x54, 6, 150}, kAir},
        {"air Shift+ at 141", 2, 32, false, 141, 141, {}, nullptr},
        {"engine + at 20, x100 plays no part", 4, 9, true, 20, 21, {0x4D, 6, 21}, kEngine},
        {"engine Shift- at 10", 4, 31, false, 10, 0, {0x4D, 6, 0}, kEngine},
        {"engine - at 0", 4, 10, false, 0, 0, {}, nullptr},
        {"ignition + at 20", 3, 9, false, 20, 21, {0x5A, 6, 0x15}, kIgnition},
        {"ignition + at 49", 3, 9, false, 49, 50, {0x5A, 6, 50}, kIgnition},
        {"ignition + at 50", 3, 9, false, 50, 50, {}, nullptr},
        {"ignition Shift+ at 40", 3, 30, false, 40, 50, {0x5A, 6, 50}, kIgnition},
        {"ignition - at 1", 3, 12, false, 1, 0, {0x5A, 6, 0}, kIgnition},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Select(c.mode);
        pf::SetControlState(forms::mapX100Check, c.x100 ? 1 : 0);
        // Map points are 16 bits wide and curve points 8, so two pointers are kept and the mode
        // decides which one is written and checked.
        uint16_t* mapPoint = &orvlink::injectionMap[3][2];
        uint8_t* curvePoint = c.mode == 2 ? &orvlink::airTempCurve[5]
                              : c.mode == 3 ? &orvlink::ignitionCurve[5] : &orvlink::engineTempCurve[5];
        if (c.mode == 1) *mapPoint = uint16_t(c.before);
        else *curvePoint = uint8_t(c.before);
        // Select has just run a menu item, so its bytes and message are cleared before the key
        // under test.
        Received(0);
        MarkMessages();
        Item(c.item);
        EXPECT_EQ(c.mode == 1 ? int(*mapPoint) : int(*curvePoint), c.after);
        // For a refused key the size is 0, so this waits the short while and requires that nothing
        // came.
        EXPECT_EQ(Received(c.bytes.size()), c.bytes);
        EXPECT_EQ(LastMessage(), c.message ? c.message : "");
    }
}

TEST_F(TableEditorTest, LetterPausesTwentyMillisecondsBeforeItsPayload) {
    ASSERT_TRUE(Connect());
    // SetUp switched sleeping off; here the pause itself is measured, so it must run in real time.
    pf::TestSetSleepScale(1);
    // One mode for each payload length: the map sends four bytes after its letter, a curve two.
    for (int mode : {1, 3}) {
        SCOPED_TRACE(mode);
        Select(mode);
        sim.ClearReceived();
        const auto before = std::chrono::steady_clock::now();
        Item(9);
        // This spans the whole key handling, redraw included, so it can only serve as a lower
        // bound for the pause.
        const double keyMs = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - before).count();
        EXPECT_GE(keyMs, 20.0) << "the key waits out the pause";
        ASSERT_TRUE(sim.WaitForReceived(mode == 1 ? 5 : 3, 1000));
        const std::vector<OrvSim::RxByte> rx = sim.ReceivedBytes();
        // The simulator stamps its reads, which lag under load: the gap it sees is less exact.
        const double gapMs = rx[1].tMs - rx[0].tMs;
        EXPECT_GE(gapMs, 10.0);
        EXPECT_LT(gapMs, 150.0);
        // Counts from the first payload byte, rx[1], so the pause after the letter is left out. A
        // second pause inside the payload would exceed the 10 ms.
        for (size_t i = 2; i < rx.size(); ++i) EXPECT_LT(rx[i].tMs - rx[1].tMs, 10.0) << "payload in one go";
    }
}

// [SECTION] Block keys

TEST_F(TableEditorTest, BlockKeysStepAndClampThePoint) {
    ASSERT_TRUE(Connect());
    Select(1);
    // With the edit point at the origin the block is a single point, so each key gives exactly one
    // command and one message.
    editors::mapEditCol = editors::mapEditRow = 0;
    pf::SetControlState(forms::mapStartCheck, 1);
    struct Case { int item; bool x100; int before, after; };
    // Block keys step by 10, or by 100 with x100, and clamp where the value keys refuse: 64995 +
    // 10 becomes 65000, and 5 - 10 becomes 0. A value already above the top is pulled down, 65535
    // to 65000. A point that does not change is still sent.
    const Case cases[] = {
        {F3, false, 64995, 65000}, {F3, false, 65000, 65000}, {F3, false, 65535, 65000}, {F3, false, 100, 110},
        {F3, true, 100, 200},      {F4, false, 10, 0},        {F4, false, 5, 0},         {F4, false, 25, 15},
        {F4, true, 150, 50},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.item) + (c.x100 ? " x100 at " : " at ") + std::to_string(c.before));
        pf::SetControlState(forms::mapX100Check, c.x100 ? 1 : 0);
        orvlink::injectionMap[0][0] = uint16_t(c.before);
        // The two direct neighbours get a known value in every case, so a block reaching one
        // column or row too far shows at once.
        orvlink::injectionMap[1][0] = orvlink::injectionMap[0][1] = 500;
        Received(0);
        MarkMessages();
        Item(c.item);
        EXPECT_EQ(orvlink::injectionMap[0][0], c.after);
        EXPECT_EQ(orvlink::injectionMap[1][0], 500) << "only the block from the origin to the edit point";
        EXPECT_EQ(orvlink::injectionMap[0][1], 500);
        EXPECT_EQ(Received(5), (Bytes{0x4B, 1, 1, uint8_t(c.after & 0xFF), uint8_t(c.after >> 8)}));
        // The message names column and row counted from 0, while the command just compared carries
        // 1, 1 for the same point.
        EXPECT_EQ(Messages(), std::vector<std::string>{"Einspritzkennfeld aktualisiert (0:0)"});
    }
}

TEST_F(TableEditorTest, BlockKeyAtTheLastPointSendsAllPointsColumnByColumn) {
    ASSERT_TRUE(Connect());
    Select(1);
    // Column 16, row 8 is the last point, so the block from the origin covers all 17 x 9 = 153
    // points.
    editors::mapEditCol = 16;
    editors::mapEditRow = 8;
    pf::SetControlState(forms::mapStartCheck, 1);
    // Each point gets its own value, because the row adds at most 8 and the column steps by 100. A
    // swapped order or a repeated point therefore cannot pass unnoticed.
    for (int c = 0; c < 17; ++c)
        for (int r = 0; r < 9; ++r) orvlink::injectionMap[c][r] = uint16_t(1000 + 100 * c + r);
    Received(0);
    MarkMessages();
    Item(F3);
    const Bytes rx = Received(153 * 5);
    ASSERT_EQ(rx.size(), 153u * 5);
    const std::vector<std::string> messages = Messages();
    ASSERT_EQ(messages.size(), 153u);
    // The row runs fastest. Command 10 gives column 1, row 1 and the value 1000 + 100 + 1 + 10 =
    // 1111 (0x0457), so its bytes are 4B 02 02 57 04.
    for (int n = 0; n < 153; ++n) {
        const int c = n / 9, r = n % 9, v = 1000 + 100 * c + r + 10;
        SCOPED_TRACE("command " + std::to_string(n));
        EXPECT_EQ(Bytes(rx.begin() + 5 * n, rx.begin() + 5 * n + 5),
                  (Bytes{0x4B, uint8_t(c + 1), uint8_t(r + 1), uint8_t(v & 0xFF), uint8_t(v >> 8)}));
        EXPECT_EQ(messages[size_t(n)], "Einspritzkennfeld aktualisiert (" + std::to_string(c) + ":" +
                                           std::to_string(r) + ")");
    }
}

TEST_F(TableEditorTest, BlockKeysNeedTheMapInEditAndStart) {
    ASSERT_TRUE(Connect());
    // The point checked, 1, 1, lies inside the block up to 2, 2, so a key that acted would reach
    // it.
    editors::mapEditCol = editors::mapEditRow = 2;
    orvlink::injectionMap[1][1] = 700;
    struct Case { const char* what; int mode; int start; };
    const Case cases[] = {{"Start not ticked", 1, 0}, {"curve in edit", 3, 1}, {"no table in edit", 0, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        if (c.mode) Select(c.mode);
        else Item(app::MENU_EDIT_END);
        pf::SetControlState(forms::mapStartCheck, c.start);
        Received(0);
        MarkMessages();
        // If both keys acted, +10 and -10 would leave 700 in place; the checks for bytes and
        // messages are what would reveal that.
        Item(F3);
        Item(F4);
        EXPECT_EQ(orvlink::injectionMap[1][1], 700);
        EXPECT_TRUE(Received(0).empty());
        EXPECT_TRUE(Messages().empty());
    }
}

// [SECTION] Typed value

TEST_F(TableEditorTest, TypedValueIsReadClampedStoredAndSent) {
    ASSERT_TRUE(Connect());
    Select(1);
    editors::mapEditCol = 4;
    editors::mapEditRow = 7;
    struct Case { const char* text; bool ok; int after; bool sent; };
    // The leading number counts and the rest is ignored, a text without a number gives 0, and the
    // result is clamped to 0 to 65000. An empty text confirmed with OK stores 0, while closing the
    // box keeps the 1500.
    const Case cases[] = {
        {"70000", true, 65000, true}, {"-5", true, 0, true},   {"abc", true, 0, true},
        {"1234xyz", true, 1234, true}, {" +77", true, 77, true}, {"", true, 0, true},   // OK on an empty text
        {"", false, 1500, false},      // closed without OK: unchanged, nothing sent
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.ok ? "OK with \"" : "closed, \"") + c.text + "\"");
        orvlink::injectionMap[4][7] = 1500;
        // Two different calls, because an empty text alone cannot tell a confirmed empty box from
        // a closed one.
        if (c.ok) pf::TestAnswerTextOk("Eingabe", c.text);
        else pf::TestAnswerText("Eingabe", "");
        // The log must hold only the box of this key for the size check below, which in turn
        // guards the access to its first entry.
        pf::TestClearModalLog();
        Received(0);
        MarkMessages();
        Item(F9);
        ASSERT_EQ(pf::TestModalLog().size(), 1u);
        EXPECT_EQ(pf::TestModalLog()[0].title, "Eingabe");
        EXPECT_EQ(pf::TestModalLog()[0].text, "Einspritzwert [µs]:");
        EXPECT_EQ(orvlink::injectionMap[4][7], c.after);
        const Bytes want = c.sent ? Bytes{0x4B, 5, 8, uint8_t(c.after & 0xFF), uint8_t(c.after >> 8)} : Bytes{};
        EXPECT_EQ(Received(want.size()), want);
        EXPECT_EQ(LastMessage(), c.sent ? "Einspritzkennfeld aktualisiert (4:7)" : "");
    }
    // Only with the map in edit.
    Select(2);
    pf::TestClearModalLog();
    Item(F9);
    EXPECT_TRUE(pf::TestModalLog().empty());
}

TEST_F(TableEditorTest, RealInputBoxShowsTheValueAndTellsOkFromClosing) {
    Select(1);
    orvlink::injectionMap[0][0] = 2345;
    // From here the box really opens and blocks inside Item, so each timer has to be set before
    // the key is sent; it then fires while the box is open.
    pf::TestUseRealDialogs(true);
    QString shown;
    // Esc closes the box: the value stays.
    QTimer::singleShot(100, [&shown] {
        QWidget* box = QApplication::activeModalWidget();
        // A failed ASSERT leaves only the lambda, not the test.
        ASSERT_NE(box, nullptr);
        shown = box->findChild<QLineEdit*>()->text();
        QTest::keyClick(box, Qt::Key_Escape);
    });
    Item(F9);
    EXPECT_EQ(shown, "2345");
    EXPECT_EQ(orvlink::injectionMap[0][0], 2345);
    // OK on an emptied text stores 0.
    QTimer::singleShot(100, [] {
        QWidget* box = QApplication::activeModalWidget();
        ASSERT_NE(box, nullptr);
        auto* edit = box->findChild<QLineEdit*>();
        edit->clear();
        QTest::keyClick(edit, Qt::Key_Return);
    });
    Item(F9);
    EXPECT_EQ(orvlink::injectionMap[0][0], 0);
    // Goes back to prepared answers, which the other tests with typed values depend on.
    pf::TestUseRealDialogs(false);
}

// [SECTION] Selecting, moving, ending

TEST_F(TableEditorTest, FunctionKeysSelectTheTableAndEscEndsIt) {
    struct Case { int item; int mode; const char* message; };
    const Case cases[] = {
        {app::MENU_EDIT_MAP, 1, "Einspritzung zu Drehzahl und Drosselklappe bearbeiten"},
        {app::MENU_EDIT_AIR_TEMP, 2, "Einspritzkorrektur nach Ansauglufttemperatur bearbeiten"},
        {app::MENU_EDIT_ENGINE_TEMP, 4, "Einspritzkorrektur nach Motortemperatur bearbeiten"},
        {app::MENU_EDIT_IGNITION, 3, "Zündung zu Drehzahl bearbeiten"},
    };
    // The map has three read-outs and each curve two, which gives the expected counts below. One
    // left filled by the table selected before would raise the count.
    const int readouts[9] = {forms::mapRpmText, forms::mapThrottleText, forms::mapValueText,
                             forms::airTempCurveTempText, forms::airTempCurveValueText,
                             forms::ignitionCurveRpmText, forms::ignitionCurveValueText,
                             forms::engineTempCurveTempText, forms::engineTempCurveValueText};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message);
        MarkMessages();
        Item(c.item);
        EXPECT_EQ(editMode, c.mode);
        EXPECT_EQ(Messages(), std::vector<std::string>{c.message});
        // The redraw after the key filled only this table's read-outs.
        int filled = 0;
        for (int r : readouts) filled += !pf::ControlText(r).empty();
        EXPECT_EQ(filled, c.mode == 1 ? 3 : 2);
    }
    for (int round = 0; round < 2; ++round) {   // also with no table in edit
        // The placeholder makes blanking visible in the second round too, when the first has
        // already emptied the texts.
        for (int r : readouts) pf::SetControlText(r, "x");
        MarkMessages();
        Item(app::MENU_EDIT_END);
        EXPECT_EQ(editMode, 0);
        EXPECT_EQ(Messages(), std::vector<std::string>{"Kennfeld bearbeiten beendet"});
        for (int r : readouts) EXPECT_EQ(pf::ControlText(r), "");
    }
}

TEST_F(TableEditorTest, ArrowsMoveInsideTheTableUnlessAutoIsTicked) {
    struct Case { const char* what; int mode; int autoBox; int item; int before; int32_t* point; int after; };
    int32_t* col = &editors::mapEditCol;
    int32_t* row = &editors::mapEditRow;
    // Columns and curve indices stop at 0 and 16, rows at 0 and 8, without wrapping round. Up and
    // down act on the map only, and a ticked auto box holds the point of its own table.
    const Case cases[] = {
        {"map left at 0", 1, 0, 5, 0, col, 0},          {"map left", 1, 0, 5, 7, col, 6},
        {"map right at 16", 1, 0, 6, 16, col, 16},      {"map right", 1, 0, 6, 7, col, 8},
        {"map up raises the row", 1, 0, 7, 3, row, 4},  {"map up at 8", 1, 0, 7, 8, row, 8},
        {"map down at 0", 1, 0, 8, 0, row, 0},          {"map down", 1, 0, 8, 3, row, 2},
        {"map with auto", 1, forms::mapAutoCheck, 6, 7, col, 7},
        {"ignition right", 3, 0, 6, 15, &editors::ignitionEditIndex, 16},
        {"ignition right at 16", 3, 0, 6, 16, &editors::ignitionEditIndex, 16},
        {"air left at 0", 2, 0, 5, 0, &editors::airTempEditIndex, 0},
        {"air up does nothing", 2, 0, 7, 4, &editors::airTempEditIndex, 4},
        {"engine with auto", 4, forms::engineTempAutoCheck, 5, 4, &editors::engineTempEditIndex, 4},
        {"engine left", 4, 0, 5, 4, &editors::engineTempEditIndex, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Select(c.mode);
        // Ticks the box the case names and clears the other, so no tick is carried over from an
        // earlier case; 0 stands for no box.
        for (int box : {forms::mapAutoCheck, forms::engineTempAutoCheck}) pf::SetControlState(box, box == c.autoBox);
        *c.point = c.before;
        // Outside ignition mode the placeholder must be gone after the key. In ignition mode the
        // text is written back unchanged, since that read-out is in use.
        pf::SetControlText(forms::ignitionCurveRpmText, c.mode == 3 ? pf::ControlText(forms::ignitionCurveRpmText) : "x");
        Item(c.item);
        EXPECT_EQ(*c.point, c.after);
        if (c.mode != 3) {
            EXPECT_EQ(pf::ControlText(forms::ignitionCurveRpmText), "") << "read-outs of others blanked";
        }
    }
}

// [SECTION] When nothing is sent

TEST_F(TableEditorTest, NothingIsSentWithoutIdentifiedControllerOrDuringAnUpdate) {
    struct Case { const char* what; bool connect; int identified; int updating; };
    const Case cases[] = {
        {"port closed", false, 0, 0},
        {"port open, not identified", true, 0, 0},
        {"firmware update running", true, 1, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The port opened for the second case is still open in the third, so connecting is done
        // once.
        if (c.connect && orvlink::isPortOpen != 1) {
            ASSERT_TRUE(Connect());
        }
        // Both flags are set after connecting, so they override whatever that left in them.
        orvlink::isIdentified = c.identified;
        orvlink::isFirmwareUpdating = c.updating;
        Select(1);
        editors::mapEditCol = editors::mapEditRow = 1;
        pf::SetControlState(forms::mapStartCheck, 1);
        orvlink::injectionMap[1][1] = 300;
        orvlink::ignitionCurve[0] = 10;
        Received(0);
        MarkMessages();
        Item(9);                              // +
        Item(F3);                             // block
        pf::TestAnswerTextOk("Eingabe", "444");
        Item(F9);
        Select(3);
        editors::ignitionEditIndex = 0;
        Item(11);                             // + on the ignition curve
        // The 300 becomes 301 by plus and 311 by the block key before the typed 444 replaces it,
        // so this line shows the effect of the typed value alone.
        EXPECT_EQ(orvlink::injectionMap[1][1], 444) << "the program's copy still changes";
        EXPECT_EQ(orvlink::ignitionCurve[0], 11);
        orvlink::isFirmwareUpdating = 0;
        EXPECT_TRUE(Received(0).empty());
        // Selecting a table gives messages of its own, so only those reporting an update are ruled
        // out.
        for (const std::string& m : Messages()) EXPECT_EQ(m.find("aktualisiert"), std::string::npos) << m;
    }
}

TEST_F(TableEditorTest, EditKeysActOnlyBetweenSelectionAndEsc) {
    ASSERT_TRUE(Connect());
    // Keeps the keys out of the text fields, where a plus would be typed instead of reaching the
    // map.
    pf::TestFocus(forms::mapCanvas);
    orvlink::injectionMap[0][0] = 100;
    Key(Qt::Key_Plus);
    EXPECT_EQ(orvlink::injectionMap[0][0], 100) << "before F5 the key is not bound";
    Key(Qt::Key_Right);
    EXPECT_EQ(editors::mapEditCol, 0);

    Key(Qt::Key_F5);
    ASSERT_EQ(editMode, 1);
    Received(0);
    Key(Qt::Key_Plus);                                   // main-keyboard plus (187)
    Key(Qt::Key_Plus, Qt::KeypadModifier);               // keypad plus
    Key(Qt::Key_Minus, Qt::KeypadModifier | Qt::ShiftModifier);   // Shift: step 10
    // 100 + 1 + 1 - 10 = 92. The three changes are three commands of five bytes each, hence the 15
    // below.
    EXPECT_EQ(orvlink::injectionMap[0][0], 92);
    EXPECT_EQ(Received(15).size(), 15u);
    Key(Qt::Key_Right);
    Key(Qt::Key_Up);
    EXPECT_EQ(editors::mapEditCol, 1);
    EXPECT_EQ(editors::mapEditRow, 1);

    Key(Qt::Key_Escape);
    ASSERT_EQ(editMode, 0);
    orvlink::injectionMap[1][1] = 100;
    Key(Qt::Key_Plus);
    Key(Qt::Key_Left);
    // Esc ends the edit but leaves the edit point where it was, so column 1 shows that Left did
    // nothing.
    EXPECT_EQ(editors::mapEditCol, 1) << "after Esc the keys are unbound";
    EXPECT_TRUE(Received(0).empty());
}

TEST_F(TableEditorTest, TypingIntoTheDescriptionEditsTextNotTheMap) {
    ASSERT_TRUE(Connect());
    Key(Qt::Key_F5);
    ASSERT_EQ(editMode, 1);
    editors::mapEditCol = 3;
    orvlink::injectionMap[3][0] = 100;
    Received(0);
    pf::TestType(forms::setupDescriptionField, "+-Kit+");
    // Left belongs to the text field here. The plus that follows may land before or after the last
    // one and the text reads the same, so the unchanged column is what proves the arrow stayed off
    // the map.
    Key(Qt::Key_Left);
    Key(Qt::Key_Plus, Qt::KeypadModifier);
    for (int i = 0; i < 5 && pf::TestPendingEvents() > 0; ++i) app::RunEventLoopPass();
    EXPECT_EQ(pf::ControlText(forms::setupDescriptionField), "+-Kit++");
    EXPECT_EQ(orvlink::injectionMap[3][0], 100);
    EXPECT_EQ(editors::mapEditCol, 3);
    EXPECT_TRUE(Received(0).empty()) << "no \"K\" to a running engine";

    Key(Qt::Key_Return);                                  // Return still confirms the description
    // The description is kept padded with blanks to 100 characters, so the comparison has to pad
    // as well.
    EXPECT_EQ(orvlink::setupDescription, pf::TextPadRight("+-Kit++", 100));
    Key(Qt::Key_Escape);                                  // Esc still ends the edit from the field
    EXPECT_EQ(editMode, 0);

    Key(Qt::Key_F5);
    // Selecting the map does not by itself take the focus from the description field in this test,
    // so it is moved before the plus.
    pf::TestFocus(forms::mapCanvas);
    Key(Qt::Key_Plus);
    EXPECT_EQ(orvlink::injectionMap[3][0], 101) << "elsewhere the key edits the map";
    EXPECT_EQ(Received(5), (Bytes{0x4B, 4, 1, 101, 0}));
}

}  // namespace
