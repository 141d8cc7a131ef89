// One pass of the loop: timer jobs by timer number, the COM period through other events,
// dispatch by window, the quit states, the redraw rule and the lamps.
#include "app/main_window.h"
#include "app/registry.h"
#include "app/settings.h"
#include "editors/table_editor.h"
#include "forms/Einstellungendialog.h"
#include "forms/Hauptdialog.h"
#include "forms/Testdialog.h"
#include "forms/expertdialog.h"
#include "forms/leistungsvergleich.h"
#include "forms/lernen.h"
#include "forms/logger.h"
#include "link/link.h"
#include "logger/log_table.h"
#include "power/power.h"
#include "tests/app/shell_fixture.h"

namespace {

using shelltest::CountModals;
using shelltest::Paint;
using shelltest::Pixel;

// Fixture of the loop tests: the shared shell set-up plus a limit on waits and a helper that
// queues timer events, so a test picks the moment a tick arrives.
class EventLoopTest : public shelltest::ShellFixture {
protected:
    void SetUp() override {
        ShellFixture::SetUp();
        // The limit lies far above the longest COM period set here (100 ms), so a real tick comes
        // long before it.
        pf::TestSetMaxWaitMs(3000);
    }
    // Queues the event and runs nothing: a loop pass must follow before the timer's job is done.
    // The timer number travels in the argument that carries the item number for menu events.
    void PostTimer(int timer) { pf::TestPostEvent(pf::EV_TIMER, forms::mainWindow, 0, pf::SUB_NONE, timer); }
};

// [SECTION] Timer jobs

TEST_F(EventLoopTest, TimerNumberSelectsSampleOrCountdownAndEveryTimerAsksThePendingQuestion) {
    // `samples` is the log record count expected after one pass, `countdownRan` whether the
    // remaining time was rewritten. The logger timer gives 1 and false, the COM timer 0 and true.
    struct Case { int timer; int32_t samples; bool countdownRan; };
    const Case cases[] = {{app::LOGGER_TIMER_ID, 1, false}, {app::COM_TIMER_ID, 0, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE("timer " + std::to_string(c.timer));
        // Logging and a power run are both active in both cases, so the timer number alone decides
        // which job runs.
        logger::isLogging = 1;
        logger::logRecordCount = 0;
        power::isPowerRecording = 1;
        power::powerRunMaxTimeMs = 60000;
        power::powerRunStartMs = int32_t(pf::TickMs());
        // An impossible remaining time as a marker: a run started just now with a limit of 60000
        // ms would give about 60000, so any other value than -12345 proves that the countdown ran.
        power::powerRunRemainingMs = -12345;
        // State 1 means a quit request is pending. The answer has to be laid ready before the
        // pass, because the box opens inside it; No takes the state back to 0.
        app::quitState = 1;
        pf::TestAnswerMessage("Beenden?", pf::ANS_NO);
        // Without clearing, the second case would also count the question of the first and find 2.
        pf::TestClearModalLog();

        PostTimer(c.timer);
        app::RunEventLoopPass();

        EXPECT_EQ(app::currentEvent, pf::EV_TIMER);
        EXPECT_EQ(app::currentTimerId, c.timer);
        EXPECT_EQ(logger::logRecordCount, c.samples);
        EXPECT_EQ(power::powerRunRemainingMs != -12345, c.countdownRan);
        EXPECT_EQ(CountModals("Beenden?"), 1);      // the supervision runs on every timer event
        EXPECT_EQ(app::quitState, 0);
        // The lamps are redrawn on every timer: "COM" unticked gives grey.
        EXPECT_EQ(Pixel(forms::statusLampCanvas, 7, 7), pf::Rgb(127, 127, 127));
    }
}

TEST_F(EventLoopTest, FullLogTableEndsTheRecordingAndStopsTimer10) {
    logger::isLogging = 1;
    // Both counters start at the limit, so a single tick is enough to meet the full table.
    logger::logSampleCount = logger::logRecordCount = app::maxLogRecords;
    // With a period of 5000 ms the armed timer is not due during the test; the tick that counts is
    // the one posted next.
    pf::ArmWindowTimer(forms::mainWindow, app::LOGGER_TIMER_ID, 5000);
    PostTimer(app::LOGGER_TIMER_ID);
    app::RunEventLoopPass();
    EXPECT_EQ(logger::isLogging, 0);
    EXPECT_EQ(pf::ControlText(forms::statusText), "Logger-Datei geschlossen");
    EXPECT_EQ(pf::ControlState(forms::logProgressBar), app::maxLogRecords);
}

// Calls the countdown directly, without an event. The first case stays just under both limits
// (59000 of 60000 ms, 699 of 700 samples); each of the others reaches one limit while the other is
// far off, so either must end the run alone.
TEST_F(EventLoopTest, CountdownEndsTheRunAtItsTimeLimitOrAt700Samples) {
    struct Case { int32_t elapsedMs; int32_t samples; bool ends; };
    const Case cases[] = {{59000, 699, false}, {60000, 10, true}, {1000, 700, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE("elapsed " + std::to_string(c.elapsedMs) + " samples " + std::to_string(c.samples));
        power::isPowerRecording = 1;
        power::powerRunMaxTimeMs = 60000;
        // Moving the start into the past stands in for waiting: a start 59000 ms ago leaves about
        // 1000 ms of the 60000.
        power::powerRunStartMs = int32_t(pf::TickMs()) - c.elapsedMs;
        power::powerRunSampleCount = c.samples;
        // Marks the canvas first, so that the background colour found after the end of a run
        // proves that this call cleared it.
        Paint(forms::powerRunRemainingCanvas, pf::Rgb(1, 2, 3));
        app::UpdatePowerRunCountdown();
        EXPECT_EQ(power::isPowerRecording, c.ends ? 0 : 1);
        if (c.ends) {
            EXPECT_EQ(pf::ControlState(forms::powerRunProgress), 0);
            EXPECT_EQ(Pixel(forms::powerRunRemainingCanvas, 5, 55), app::canvasBackgroundColour);
        } else {
            // Exactly 1000 ms would remain if no time passed between setting the start and the
            // call; the lower bound grants 100 ms for a slow machine.
            EXPECT_GE(power::powerRunRemainingMs, 900);
            EXPECT_LE(power::powerRunRemainingMs, 1000);
            // The bar shows elapsed time, not remaining time: with 998 ms left it stands at 59002.
            EXPECT_EQ(pf::ControlState(forms::powerRunProgress), 60000 - power::powerRunRemainingMs);
        }
    }
}

// [SECTION] COM and logger timer

TEST_F(EventLoopTest, ComTicksKeepTheirPeriodThroughASteadyStreamOfOtherEvents) {
    // An event waits at every wait and each handler takes 5 ms, so the tick falls due while
    // one is handled and then finds the next one waiting: it must still come one period after
    // the last COM tick.
    struct Case { const char* what; int code; int window; int control; int subtype; int item; };
    // The last column is a timer number for the logger tick and a menu item for the held key. The
    // click goes to another window than the main one, so the period is also tested across windows.
    const Case cases[] = {
        {"logger tick", pf::EV_TIMER, forms::mainWindow, 0, pf::SUB_NONE, app::LOGGER_TIMER_ID},
        {"held key", pf::EV_MENU, forms::mainWindow, 0, pf::SUB_NONE, editors::ITEM_PLUS},
        {"click", pf::EV_CONTROL, forms::testWindow, forms::sensorPlusButton, pf::SUB_LEFT_CLICK, 0},
        {"repaint", pf::EV_REPAINT, forms::mainWindow, 0, pf::SUB_NONE, 0},
    };
    app::comTimerMs = 100;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Lines the measurement up with the period: t0 is taken right after a COM tick, so the
        // next one is due about 100 ms later.
        do app::RunEventLoopPass();   // the period starts at the wait after a COM tick
        while (app::currentTimerId != app::COM_TIMER_ID);
        // The loop above leaves the COM number here. Left in place, it could satisfy the check
        // after the measurement even if no tick had come.
        app::currentTimerId = 0;
        const int64_t t0 = pf::TickMs();
        int handled = 0;
        // The bound of ten periods lets a starved tick fail the test instead of hanging it.
        while (pf::TickMs() - t0 < 1000) {
            pf::TestPostEvent(c.code, c.window, c.control, c.subtype, c.item);
            app::RunEventLoopPass();
            // The tick is recognised by event code and number together, since the logger tick is a
            // timer event too.
            if (app::currentEvent == pf::EV_TIMER && app::currentTimerId == app::COM_TIMER_ID) break;
            ++handled;
            pf::SleepMs(5);
        }
        const int64_t elapsed = pf::TickMs() - t0;
        EXPECT_EQ(app::currentTimerId, app::COM_TIMER_ID) << "the live poll was starved";
        // The window is one period with 5 ms of tolerance below; 200 ms would already be a whole
        // period too late. At 5 ms per handler up to about 20 events fit in, and at least 5 must
        // have been served.
        EXPECT_GE(elapsed, 95);
        EXPECT_LT(elapsed, 200);
        EXPECT_GE(handled, 5);
        // The pass that brought the tick left the event posted just before it in the queue, so one
        // more pass must deliver exactly that event.
        app::RunEventLoopPass();
        EXPECT_EQ(app::currentEvent, c.code) << "the waiting event comes next, no second tick";
        // Events left over would be handled in the next case and spoil its count and order.
        pf::TestClearEvents();
    }
}

TEST_F(EventLoopTest, ATickThatFellDueDuringALongHandlerComesOnceAtTheNextWait) {
    struct Case { const char* what; bool clickDuringHandler; };
    const Case cases[] = {{"nothing came meanwhile", false}, {"a click came meanwhile and waits before it", true}};
    auto postClick = [] {
        pf::TestPostEvent(pf::EV_CONTROL, forms::testWindow, forms::sensorPlusButton, pf::SUB_LEFT_CLICK, 0);
    };
    app::comTimerMs = 100;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        do app::RunEventLoopPass();
        while (app::currentTimerId != app::COM_TIMER_ID);
        postClick();
        // Reads the event without dispatching it, so the test body takes the place of the handler
        // and can make it last as long as it likes.
        app::WaitNextEvent();
        ASSERT_EQ(app::currentEvent, pf::EV_CONTROL);
        // While the event is handled timer 1 does not exist: however long the handler (or a
        // box it opens) takes, no COM tick comes during it.
        pf::SleepMs(350);
        // The 350 ms cover three and a half periods, yet nothing may have been queued in that
        // time.
        EXPECT_EQ(pf::TestPendingEvents(), 0);

        // This click enters the queue before the overdue tick can, so it has to be delivered first
        // and the tick in the pass after it.
        if (c.clickDuringHandler) postClick();
        const int64_t t0 = pf::TickMs();
        if (c.clickDuringHandler) {
            app::RunEventLoopPass();
            EXPECT_EQ(app::currentEvent, pf::EV_CONTROL);
        }
        app::RunEventLoopPass();
        EXPECT_EQ(app::currentEvent, pf::EV_TIMER);
        EXPECT_EQ(app::currentTimerId, app::COM_TIMER_ID);
        // 50 ms is half a period: a tick that had to wait for a freshly started period would take
        // about 100 ms and fail.
        EXPECT_LT(pf::TickMs() - t0, 50) << "the overdue tick comes at once";
        const int64_t t1 = pf::TickMs();
        app::RunEventLoopPass();
        EXPECT_EQ(app::currentEvent, pf::EV_TIMER);
        // Of the three periods that went by, one tick was delivered. If the other two were made
        // up, this pass would return almost at once.
        EXPECT_GE(pf::TickMs() - t1, 95) << "then a full period: the ticks missed are not made up";
    }
}

TEST_F(EventLoopTest, ComPeriodBelowOneMsStillTicks) {
    // Zero and a negative setting both have to be raised to 1 ms by the effective period; the
    // setting itself is left as it is.
    for (int32_t period : {0, -5}) {
        app::comTimerMs = period;
        EXPECT_EQ(app::EffectiveComPeriodMs(), 1);
        int64_t t0 = pf::TickMs();
        app::RunEventLoopPass();
        EXPECT_EQ(app::currentTimerId, app::COM_TIMER_ID);
        // Well under the 3000 ms wait limit, so the pass ended through the tick and not by running
        // out of time.
        EXPECT_LT(pf::TickMs() - t0, 1000);
    }
}

// [SECTION] Dispatch

TEST_F(EventLoopTest, CloseEventReachesTheProcedureOfItsWindowOnly) {
    // The flag is held by pointer, so one loop can set and check the open state of six windows.
    struct Case { const char* name; int window; int32_t* flag; };
    const Case cases[] = {
        {"settings", forms::settingsWindow, &app::isSettingsWindowOpen},
        {"test", forms::testWindow, &app::isTestWindowOpen},
        {"expert", forms::expertWindow, &app::isExpertWindowOpen},
        {"learning", forms::learnWindow, &app::isLearnWindowOpen},
        {"power", forms::powerComparisonWindow, &app::isPowerComparisonWindowOpen},
        {"logger", forms::loggerWindow, &app::isLoggerWindowOpen},
    };
    // All six are opened before the first is closed, so a close event that reached a wrong
    // procedure would have something to close.
    for (const Case& c : cases) {
        pf::ShowWindow(c.window);
        *c.flag = 1;
    }
    // Empties the queue, so that the next pass meets the posted close event first.
    shelltest::Drain();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        pf::TestPostEvent(pf::EV_CLOSE, c.window, 0, pf::SUB_NONE, 0);
        app::RunEventLoopPass();
        EXPECT_EQ(*c.flag, 0);
        EXPECT_FALSE(pf::IsWindowShown(c.window));
        // Windows closed in earlier rounds have flag 0 and are passed over: the first round checks
        // five others, the last none.
        for (const Case& other : cases)
            if (other.window != c.window && *other.flag == 1) {
                EXPECT_TRUE(pf::IsWindowShown(other.window));
            }
    }
}

TEST_F(EventLoopTest, SizeAndMaximiseFollowTheCommonRules) {
    pf::ShowWindow(forms::testWindow);
    app::isTestWindowOpen = 1;
    // Position is kept and the size changed beforehand; the posted size event must then make the
    // scroll area fill the window, 300 by 200.
    pf::SetWindowGeometry(forms::testWindow, pf::KEEP, pf::KEEP, 300, 200);
    shelltest::Drain();
    pf::TestPostEvent(pf::EV_SIZE, forms::testWindow, 0, pf::SUB_NONE, 0);
    app::RunEventLoopPass();
    EXPECT_EQ(pf::ControlWidth(forms::testScrollArea), 300);
    EXPECT_EQ(pf::ControlHeight(forms::testScrollArea), 200);

    // Maximising does not stay in force: the window returns to the normal state at 900 by 575 and
    // remains visible.
    pf::TestPostEvent(pf::EV_MAXIMISE, forms::testWindow, 0, pf::SUB_NONE, 0);
    app::RunEventLoopPass();
    EXPECT_EQ(pf::WindowState(forms::testWindow), pf::WS_NORMAL);
    EXPECT_EQ(pf::WindowWidth(forms::testWindow), 900);
    EXPECT_EQ(pf::WindowHeight(forms::testWindow), 575);
    EXPECT_TRUE(pf::IsWindowShown(forms::testWindow));
}

// These items arrive with window 0. Even the quit item must leave the quit state at 0 and open no
// box.
TEST_F(EventLoopTest, ApplicationMenuItemsReachNoWindow) {
    for (int item : {pf::MENU_APP_QUIT, pf::MENU_APP_ABOUT, pf::MENU_APP_PREFERENCES}) {
        pf::TestPostEvent(pf::EV_MENU, 0, 0, pf::SUB_NONE, item);
        app::RunEventLoopPass();
        EXPECT_EQ(app::quitState, 0);
    }
    EXPECT_TRUE(pf::TestModalLog().empty());
}

// [SECTION] Quit

TEST_F(EventLoopTest, QuitRequestsAskOnceAtTheNextTimerAndNoKeepsRunning) {
    pf::ShowWindow(forms::mainWindow);
    shelltest::Drain();
    // Two requests are queued before any pass, to show that they merge into one pending state and
    // lead to one question, not two.
    pf::TestPostEvent(pf::EV_MENU, forms::mainWindow, 0, pf::SUB_NONE, app::MENU_QUIT);
    pf::TestPostEvent(pf::EV_MENU, forms::mainWindow, 0, pf::SUB_NONE, app::MENU_QUIT);
    app::RunEventLoopPass();
    app::RunEventLoopPass();
    EXPECT_EQ(app::quitState, 1);
    EXPECT_EQ(CountModals("Beenden?"), 0);          // asked only by a timer event

    pf::TestAnswerMessage("Beenden?", pf::ANS_NO);
    PostTimer(app::COM_TIMER_ID);
    app::RunEventLoopPass();
    EXPECT_EQ(CountModals("Beenden?"), 1);
    EXPECT_EQ(app::quitState, 0);

    // Closing the main window asks again; Yes ends the loop, the window stays shown.
    pf::TestPostEvent(pf::EV_CLOSE, forms::mainWindow, 0, pf::SUB_NONE, 0);
    // No timer event is posted this time: the loop's own COM tick has to ask the question, and the
    // 20 ms period makes it come soon.
    pf::TestAnswerMessage("Beenden?", pf::ANS_YES);
    app::comTimerMs = 20;
    app::MainEventLoop();                             // returns only with quitState 2
    EXPECT_EQ(app::quitState, 2);
    // The log was not cleared in between, so the count holds the earlier No and this Yes.
    EXPECT_EQ(CountModals("Beenden?"), 2);
    EXPECT_TRUE(pf::IsWindowShown(forms::mainWindow));
    const pf::ModalRecord box = pf::TestModalLog().back();
    EXPECT_EQ(box.text, "Ist das Setup gespeichert?\rIst das Setup in der ORV im EEPROM?\r\rJetzt beenden?");
}

// [SECTION] Redraw of maps and curves, lamps

TEST_F(EventLoopTest, MapsAndCurvesRedrawOnMenuItemsOrWhileIdentifiedByTheirBoxes) {
    const pf::Colour mark = pf::Rgb(1, 2, 3);
    const int canvases[4] = {forms::mapCanvas, forms::airTempCurveCanvas, forms::engineTempCurveCanvas,
                             forms::ignitionCurveCanvas};
    // `redrawn` follows the order of `canvases`. `tick` sets a box silently before the event,
    // while `control` names the box the event comes from; a click here does not change the box's
    // state.
    struct Case {
        const char* what;
        int identified;
        int code;
        int control;          // control of a control event
        int tick;             // check box ticked before the event (0: none)
        bool redrawn[4];      // map, intake-air, engine-temperature, ignition
    };
    // Unidentified, a menu item redraws all four and nothing else does. Identified, a ticked auto
    // or pos box redraws its own canvas on a timer event, and a click on Start or a pos box does
    // so even when unticked, which wipes an old position mark. The click on the air auto box alone
    // redraws nothing.
    const Case cases[] = {
        {"menu item, not identified", 0, pf::EV_MENU, 0, 0, {true, true, true, true}},
        {"timer, not identified, boxes ticked", 0, pf::EV_TIMER, 0, forms::mapAutoCheck, {false, false, false, false}},
        {"pos click, not identified", 0, pf::EV_CONTROL, forms::mapPosCheck, 0, {false, false, false, false}},
        {"timer, identified, nothing ticked", 1, pf::EV_TIMER, 0, 0, {false, false, false, false}},
        {"identified, map auto ticked", 1, pf::EV_TIMER, 0, forms::mapAutoCheck, {true, false, false, false}},
        {"identified, ignition pos ticked", 1, pf::EV_TIMER, 0, forms::ignitionPosCheck, {false, false, false, true}},
        {"identified, Start clicked", 1, pf::EV_CONTROL, forms::mapStartCheck, 0, {true, false, false, false}},
        {"identified, air pos unticked", 1, pf::EV_CONTROL, forms::airTempPosCheck, 0, {false, true, false, false}},
        {"identified, engine pos unticked", 1, pf::EV_CONTROL, forms::engineTempPosCheck, 0, {false, false, true, false}},
        {"identified, air auto clicked", 1, pf::EV_CONTROL, forms::airTempAutoCheck, 0, {false, false, false, false}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Ticks outlive a case: the map auto box ticked in the second case would otherwise redraw
        // the map in the fourth, where nothing is ticked.
        for (int box : {forms::mapAutoCheck, forms::mapPosCheck, forms::airTempPosCheck, forms::ignitionPosCheck})
            pf::SetControlState(box, 0);
        if (c.tick) pf::SetControlState(c.tick, 1);
        orvlink::isIdentified = c.identified;
        for (int canvas : canvases) Paint(canvas, mark);
        pf::TestPostEvent(c.code, forms::mainWindow, c.control, c.code == pf::EV_CONTROL ? pf::SUB_LEFT_CLICK : pf::SUB_NONE,
                          c.code == pf::EV_TIMER ? 1 : 0);
        // Reading and redrawing are called separately, leaving out dispatch and timer jobs, so a
        // changed pixel can come from the redraw alone.
        app::WaitNextEvent();
        app::RedrawMapsAndCurves();
        for (int k = 0; k < 4; ++k)
            EXPECT_EQ(Pixel(canvases[k], 3, 3) != mark, c.redrawn[k]) << "canvas " << k;
    }
    orvlink::isIdentified = 0;
}

TEST_F(EventLoopTest, RedrawLooksAtTheLoopsEventEvenWhenAProcedureReadEventsItself) {
    // A procedure that reads events itself (the injector flow test drains the queue) replaces
    // the platform's current event; the redraw must still judge the event the loop read.
    orvlink::isIdentified = 1;
    // `loopControl` is the click the loop reads, `drainedControl` the one read afterwards. The pos
    // click counts in the first place and must be ignored in the second, where the map keeps its
    // mark.
    struct Case { int loopControl; int drainedControl; bool mapRedrawn; };
    const Case cases[] = {{forms::mapPosCheck, 0, true}, {forms::comCheck, forms::mapPosCheck, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.drainedControl ? "pos click drained by a procedure" : "pos click read by the loop");
        Paint(forms::mapCanvas, pf::Rgb(1, 2, 3));
        pf::TestPostEvent(pf::EV_CONTROL, forms::mainWindow, c.loopControl, pf::SUB_LEFT_CLICK, 0);
        app::WaitNextEvent();
        pf::TestPostEvent(pf::EV_CONTROL, forms::mainWindow, c.drainedControl, pf::SUB_LEFT_CLICK, 0);
        // Reads straight from the platform, past the loop's own wait, as a procedure that drains
        // the queue does. The platform's current event changes, the loop's stored one does not.
        pf::WaitEvent(0);
        app::RedrawMapsAndCurves();
        EXPECT_EQ(Pixel(forms::mapCanvas, 3, 3) != pf::Rgb(1, 2, 3), c.mapRedrawn);
    }
    orvlink::isIdentified = 0;
}

TEST_F(EventLoopTest, LampColoursFollowComUpdateIdentityAndLogging) {
    const pf::Colour grey = pf::Rgb(127, 127, 127), amber = pf::Rgb(255, 204, 0), green = pf::Rgb(0, 255, 0),
                     red = pf::Rgb(255, 0, 0), black = pf::Rgb(0, 0, 0);
    struct Case { int com, updating, identified, logging; pf::Colour status, loggerLamp; };
    // The rows fix the priority of the status lamp: COM off gives grey even with updating and
    // identity set, then updating gives amber over identity, then green or red by identity. The
    // logger lamp ignores COM: without logging it is red when identified and grey when not.
    const Case cases[] = {
        {0, 1, 1, 0, grey, red},   {1, 1, 0, 1, amber, amber}, {1, 0, 1, 1, green, green},
        {1, 0, 0, 0, red, grey},   {1, 1, 1, 0, amber, red},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("com " + std::to_string(c.com) + " upd " + std::to_string(c.updating) + " id " +
                     std::to_string(c.identified) + " log " + std::to_string(c.logging));
        pf::SetControlState(forms::comCheck, c.com);
        orvlink::isFirmwareUpdating = c.updating;
        orvlink::isIdentified = c.identified;
        logger::isLogging = c.logging;
        // The mark shows that the status lamp call or the logger lamp call really repaints this
        // canvas when unidentified.
        Paint(forms::triggerCheckCanvas, pf::Rgb(1, 2, 3));
        app::DrawStatusLamp();
        app::DrawLoggerLamp();
        // 15 x 15 lamp: disc of radius 7 at (7, 7), colour inside radius 5, 2-pixel black rim.
        EXPECT_EQ(Pixel(forms::statusLampCanvas, 7, 7), c.status);
        // (7, 1) lies 6 pixels from the centre, between the inner radius 5 and the outer 7, so it
        // hits the rim; the corner (0, 0) is almost 10 away and must show the background.
        EXPECT_EQ(Pixel(forms::statusLampCanvas, 7, 1), black);
        EXPECT_EQ(Pixel(forms::statusLampCanvas, 0, 0), app::canvasBackgroundColour);
        EXPECT_EQ(Pixel(forms::loggerLampCanvas, 20, 20), c.loggerLamp);
        // Compares two truth values: the background must show exactly when the unit is not
        // identified, and something else when it is.
        EXPECT_EQ(Pixel(forms::triggerCheckCanvas, 30, 30) == app::canvasBackgroundColour, c.identified == 0);
    }
    // These are globals that outlive the test, so they are put back for whatever runs next.
    orvlink::isFirmwareUpdating = orvlink::isIdentified = 0;
    logger::isLogging = 0;
}

}  // namespace
