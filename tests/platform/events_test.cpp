// The event queue, waiting, window timers, sleeping and keyboard shortcuts.
#include <thread>

#include <QApplication>
#include <QTest>
#include <QTimer>

#include "tests/support/platform_fixture.h"

using namespace pf;
using pftest::ActiveWindow;
using pftest::Drain;
using pftest::DrainCode;

// [SECTION] Queue and timers

TEST(Timers, FirstTickComesOnePeriodAfterArming) {
    int win = ActiveWindow();
    // The clock is read before arming, so the measured span covers at least the whole period.
    const int64_t armed = TickMs();
    ArmWindowTimer(win, 1, 80);
    ASSERT_EQ(WaitEvent(2000), EV_TIMER);
    const int64_t after = TickMs() - armed;
    // One millisecond under the 80 is allowed for rounding; the 400 leaves room for a busy machine
    // but still fails if the wait drags on towards its 2000 ms limit.
    EXPECT_GE(after, 79);
    EXPECT_LT(after, 400);
    EXPECT_EQ(EventWindow(), win);
    EXPECT_EQ(EventItem(), 1);
    EXPECT_EQ(EventTimer(), 1);
    EXPECT_EQ(EventControl(), 0);
    EXPECT_EQ(EventSubtype(), SUB_NONE);   // non-control records never read as a left click
    DisarmWindowTimer(win, 1);
}

TEST(Timers, RearmReplacesAndPeriodZeroArmsNothing) {
    int win = ActiveWindow();
    ArmWindowTimer(win, 3, 5000);
    ArmWindowTimer(win, 3, 40);   // replaces the slow one
    // The first arming would need 5000 ms, so a tick within this 1000 ms limit can only come from
    // the second one.
    ASSERT_EQ(WaitEvent(1000), EV_TIMER);
    EXPECT_EQ(EventTimer(), 3);
    ArmWindowTimer(win, 3, 0);    // removes it, arms nothing
    // 150 ms is more than three periods of the 40 ms timer, so one that had survived would be
    // noticed here.
    EXPECT_EQ(WaitEvent(150), EV_NONE);
    // A negative period counts like zero. Number 4 was not armed before, so this shows that
    // nothing is started, not just that something is removed.
    ArmWindowTimer(win, 4, -5);
    EXPECT_EQ(WaitEvent(100), EV_NONE);
}

TEST(Timers, MissedTicksMergeIntoOneAndDisarmDropsTheWaitingTick) {
    int win = ActiveWindow();
    int other = ActiveWindow();
    // Both windows use timer number 10 on purpose: merging and disarming must go by the pair of
    // window and number, not by the number alone.
    ArmWindowTimer(win, 10, 10);
    ArmWindowTimer(other, 10, 10);
    SleepMs(120);   // about a dozen ticks per timer fire meanwhile
    EXPECT_EQ(TestPendingEvents(), 2);   // one per (window, timer)
    DisarmWindowTimer(win, 10);
    // Two records were waiting before the disarm. A single one from `other` shows that the tick of
    // `win` was taken out of the queue and not merely left without successors.
    auto ticks = DrainCode(EV_TIMER);
    ASSERT_EQ(ticks.size(), 1u);
    EXPECT_EQ(ticks[0].window, other);
    DisarmWindowTimer(other, 10);
}

TEST(Queue, KeepsArrivalOrderAndMergesSizePerWindow) {
    int a = ActiveWindow();
    int b = ActiveWindow();
    TestPostEvent(EV_CONTROL, a, 5, SUB_LEFT_CLICK, 0);
    TestPostEvent(EV_MENU, b, 0, SUB_NONE, 7);
    // The two size changes are made between the menu record and the last click, so five actions
    // should leave four records: control, menu, size, control.
    SetWindowGeometry(b, KEEP, KEEP, 300, 200);
    SetWindowGeometry(b, KEEP, KEEP, 310, 210);   // merged into the waiting size record
    TestPostEvent(EV_CONTROL, a, 5, SUB_LEFT_CLICK, 0);   // equal control records are never merged
    auto ev = Drain();
    ASSERT_EQ(ev.size(), 4u);
    EXPECT_EQ(ev[0].code, EV_CONTROL);
    EXPECT_EQ(ev[1].code, EV_MENU);
    EXPECT_EQ(ev[1].item, 7);
    EXPECT_EQ(ev[2].code, EV_SIZE);
    EXPECT_EQ(ev[2].window, b);
    EXPECT_EQ(ev[3].code, EV_CONTROL);
    // The size is read from the window, not from the record. After the merge it is the second
    // width, 310, and not the 300 of the first call.
    EXPECT_EQ(WindowWidth(b), 310);
}

TEST(Queue, CurrentEventSurvivesLaterQueueChanges) {
    int win = ActiveWindow();
    // A posted tick is in the queue at once, so the wait below can use a timeout of 0 and no real
    // timer is running.
    TestPostEvent(EV_TIMER, win, 0, SUB_NONE, 1);
    ASSERT_EQ(WaitEvent(0), EV_TIMER);
    DisarmWindowTimer(win, 1);   // the loop does this right after the wait
    // Disarming drops ticks that still wait, but the record already taken by WaitEvent must stay
    // readable, or the caller would lose the number of the timer it is about to handle.
    EXPECT_EQ(EventTimer(), 1);
    EXPECT_EQ(EventWindow(), win);
}

TEST(Waiting, TimeoutReturnsNoneAfterTheTime) {
    ActiveWindow();
    const int64_t t0 = TickMs();
    EXPECT_EQ(WaitEvent(37), EV_NONE);
    const int64_t waited = TickMs() - t0;
    // As in the timer test, one millisecond of slack: a wait of 37 may measure as 36.
    EXPECT_GE(waited, 36);
    EXPECT_LT(waited, 300);
    // A timeout leaves no current event, so the getters read 0.
    EXPECT_EQ(EventWindow(), 0);
    EXPECT_EQ(EventItem(), 0);
    EXPECT_EQ(WaitEvent(0), EV_NONE);
}

TEST(Waiting, EndlessWaitFailsTheTestInsteadOfHanging) {
    ActiveWindow();
    // The cap turns an endless wait into a failure after 60 ms. A test that waits with -1
    // therefore needs an event to arrive before its cap.
    TestSetMaxWaitMs(60);
    // The catcher has to exist before the wait: it collects the expected failure, which would
    // otherwise be counted against this test.
    pftest::FailureCatcher catcher;
    EXPECT_EQ(WaitEvent(-1), EV_NONE);
    ASSERT_EQ(catcher.messages().size(), 1u);
    EXPECT_NE(catcher.messages()[0].find("WaitEvent(-1)"), Text::npos);
}

TEST(Sleeping, ScaleZeroReturnsAtOnceAndScaleOneSleeps) {
    TestSetSleepScale(0);
    int64_t t0 = TickMs();
    SleepMs(500);
    // 50 ms is far below the requested 500, so it proves the pause was skipped while tolerating a
    // slow machine.
    EXPECT_LT(TickMs() - t0, 50);
    TestSetSleepScale(1);
    t0 = TickMs();
    SleepMs(30);
    EXPECT_GE(TickMs() - t0, 29);
}

TEST(Sleeping, InputDuringSleepIsNotLost) {
    int win = ActiveWindow();
    BeginControls(win);
    int button = NewButton(10, 10, 80, 24, "Start");
    EndControls();
    // A click that reaches Qt during the pause is handled after it, never lost.
    QTimer::singleShot(10, [button]() {
        QWidget* w = TestWidgetOfControl(button);
        // The click goes to the native window, so the button's centre is mapped to window
        // coordinates first. Qt then finds the widget under that point itself, as it does for a
        // real click.
        const QPoint p = w->mapTo(w->window(), w->rect().center());
        QWindow* handle = w->window()->windowHandle();
        QTest::mouseClick(handle, Qt::LeftButton, Qt::NoModifier, p);
    });
    // The click is due after 10 ms, well inside this pause of 60 ms.
    SleepMs(60);
    // With a timeout of 0 the click gets no extra time to arrive after the pause.
    EXPECT_EQ(WaitEvent(0), EV_CONTROL);
    EXPECT_EQ(EventControl(), button);
}

// [SECTION] Shortcuts

TEST(Shortcuts, KeyTableMapsToItems) {
    int win = ActiveWindow();
    BeginControls(win);
    int field = NewEntry(10, 10, 100, 22, "", 0);
    EndControls();
    BindKey(win, KEY_RETURN, 1);
    BindKey(win, KEY_F5, 2);
    // Modifiers are combined with the key code by OR, so the plain key and its shifted form are
    // separate bindings.
    BindKey(win, KEY_F1 | WITH_SHIFT, 3);
    BindKey(win, KEY_E | WITH_CONTROL | WITH_ALT, 4);
    // Keypad and main-row plus and minus get different item numbers, so the table below notices
    // when one is taken for the other.
    BindKey(win, KEY_ADD, 5);
    BindKey(win, KEY_ADD | WITH_SHIFT, 6);
    BindKey(win, KEY_OEM_PLUS, 7);
    BindKey(win, KEY_OEM_PLUS | WITH_SHIFT, 8);
    BindKey(win, KEY_SUBTRACT, 9);
    BindKey(win, KEY_SUBTRACT | WITH_SHIFT, 10);
    BindKey(win, KEY_OEM_MINUS, 11);
    BindKey(win, KEY_OEM_MINUS | WITH_SHIFT, 12);
    BindKey(win, KEY_ESCAPE, 13);
    BindKey(win, KEY_LEFT, 14);
    TestFocus(field);   // a focused field must not swallow "+" or Return
    // Creating and focusing the field may queue records of their own. They are removed here
    // because the loop expects exactly one record per key.
    Drain();
    // `key` and `mods` are what Qt delivers, `item` is the number given to BindKey above. Several
    // Qt keys may lead to one item: Plus, and Equal without Shift, both give 7.
    struct Case {
        int key;
        int mods;
        int item;
    } cases[] = {
        {Qt::Key_Return, 0, 1},
        {Qt::Key_Enter, Qt::KeypadModifier, 1},
        {Qt::Key_F5, 0, 2},
        {Qt::Key_F1, Qt::ShiftModifier, 3},
        {Qt::Key_E, Qt::ControlModifier | Qt::AltModifier, 4},
        {Qt::Key_Plus, Qt::KeypadModifier, 5},
        {Qt::Key_Plus, Qt::KeypadModifier | Qt::ShiftModifier, 6},
        {Qt::Key_Plus, 0, 7},                        // German main-row "+"
        {Qt::Key_Equal, 0, 7},                       // US "=+" key
        {Qt::Key_Asterisk, Qt::ShiftModifier, 8},    // German Shift+"+"
        {Qt::Key_Plus, Qt::ShiftModifier, 8},        // US Shift+"="
        {Qt::Key_Minus, Qt::KeypadModifier, 9},
        {Qt::Key_Minus, Qt::KeypadModifier | Qt::ShiftModifier, 10},
        {Qt::Key_Minus, 0, 11},
        {Qt::Key_Underscore, Qt::ShiftModifier, 12},
        {Qt::Key_Escape, 0, 13},
        {Qt::Key_Left, Qt::KeypadModifier, 14},
    };
    for (const Case& c : cases) {
        TestKey(win, c.key, c.mods);
        auto ev = Drain();
        // No record means the key was not matched or the field took it; two mean it fired twice.
        // The test stops here because ev[0] is read next.
        ASSERT_EQ(ev.size(), 1u) << "key " << std::hex << c.key << " mods " << c.mods;
        EXPECT_EQ(ev[0].code, EV_MENU);
        EXPECT_EQ(ev[0].window, win);
        EXPECT_EQ(ev[0].item, c.item) << "key " << std::hex << c.key << " mods " << c.mods;
    }
    EXPECT_EQ(ControlText(field), "");   // no "+", "-", "_", "=" typed into the field
    TestKey(win, Qt::Key_A, 0);          // unbound keys still reach the field
    EXPECT_EQ(ControlText(field), "a");
    // Typing into the field queues nothing, neither a menu nor a control record.
    EXPECT_TRUE(Drain().empty());
}

TEST(Shortcuts, RebindUnbindKeyZeroAndInactiveWindow) {
    int win = ActiveWindow();
    BindKey(win, KEY_F3, 1);
    BindKey(win, KEY_F3, 2);   // replaces
    TestKey(win, Qt::Key_F3, 0);
    auto ev = Drain();
    // The size matters as much as the item: if both bindings had been kept, F3 could fire twice.
    ASSERT_EQ(ev.size(), 1u);
    EXPECT_EQ(ev[0].item, 2);
    UnbindKey(win, KEY_F3);
    UnbindKey(win, KEY_F4);    // not bound: nothing happens
    BindKey(win, KEY_NONE, 9); // never fires
    TestKey(win, Qt::Key_F3, 0);
    EXPECT_TRUE(DrainCode(EV_MENU).empty());

    BindKey(win, KEY_F6, 6);
    int other = ActiveWindow();   // now the active one
    // This secures the premise. If `win` were still active, the check below would say nothing
    // about inactive windows.
    ASSERT_NE(QApplication::activeWindow(), TestWidgetOfWindow(win));
    QTest::keyClick(TestWidgetOfWindow(win), Qt::Key_F6);   // key sent to the inactive window
    EXPECT_TRUE(DrainCode(EV_MENU).empty());
    (void)other;
}
