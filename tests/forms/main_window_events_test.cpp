// Main window event procedure: window buttons, menu items, map-wheel zoom, size and close.
#include <string>

#include <gtest/gtest.h>

#include "app/event_loop.h"
#include "app/globals.h"
#include "app/settings.h"
#include "forms/Einstellungendialog.h"
#include "forms/Hauptdialog.h"
#include "forms/Testdialog.h"
#include "forms/grossbild.h"
#include "forms/hilfedialog.h"
#include "forms/leistungsvergleich.h"
#include "forms/lernen.h"
#include "forms/logger.h"
#include "forms/systemdialog.h"
#include "link/setup_file.h"
#include "platform/pf.h"
#include "platform/pf_test.h"

namespace {

// Drives the main window through the same queue that user input takes: Click, Menu and Wheel post
// an event to it and call Drain, which runs event loop passes until the queue is empty or 50
// passes are done. The tests then read the results from the app globals, the stored setup
// description and the window states. The fixture sets the zoom limits after the globals are
// initialised, and empties the queue once the main window is shown, so each test starts from known
// values.
void Drain() {
    for (int i = 0; i < 50 && pf::TestPendingEvents() > 0; ++i) app::RunEventLoopPass();
}

void Click(int control) {
    pf::TestPostEvent(pf::EV_CONTROL, forms::mainWindow, control, pf::SUB_LEFT_CLICK, 0);
    Drain();
}

void Menu(int item) {
    pf::TestPostEvent(pf::EV_MENU, forms::mainWindow, 0, pf::SUB_NONE, item);
    Drain();
}

// All turns are queued first and handled by one Drain, so the number of turns has to stay below
// its 50 passes; the largest call here uses 20.
void Wheel(int delta, int times = 1) {
    for (int i = 0; i < times; ++i)
        pf::TestPostEvent(pf::EV_CONTROL, forms::mainWindow, forms::mapCanvas, pf::SUB_WHEEL, 0, 10, 10, delta);
    Drain();
}

class MainWindowEvents : public ::testing::Test {
protected:
    void SetUp() override {
        app::InitGlobals();
        app::OpenAllWindows();
        // The zoom limit starts at 200 and may rise to the value limit of 60000; the wheel test
        // counts its steps from these numbers.
        app::mapValueLimitUs = 60000;
        app::mapZoomLimitUs = 200;
        pf::ShowWindow(forms::mainWindow);
        Drain();
    }
};

TEST_F(MainWindowEvents, WindowButtonsShowOnceThenOnlyActivate) {
    // The flag is held by address because it is read again after every event, not just when the
    // table is built.
    struct Case { int* button; int* window; int32_t* flag; };
    const Case cases[] = {
        {&forms::systemButton, &forms::systemWindow, &app::isSystemWindowOpen},
        {&forms::testButton, &forms::testWindow, &app::isTestWindowOpen},
        {&forms::settingsButton, &forms::settingsWindow, &app::isSettingsWindowOpen},
        {&forms::learnButton, &forms::learnWindow, &app::isLearnWindowOpen},
        {&forms::bigDisplayButton, &forms::bigDisplayWindow, &app::isBigDisplayOpen},
        {&forms::loggerButton, &forms::loggerWindow, &app::isLoggerWindowOpen},
        {&forms::powerComparisonButton, &forms::powerComparisonWindow, &app::isPowerComparisonWindowOpen},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(pf::ControlText(*c.button));
        ASSERT_EQ(*c.flag, 0);
        Click(*c.button);
        EXPECT_EQ(*c.flag, 1);
        EXPECT_TRUE(pf::IsWindowShown(*c.window));
        // A second press on an open window must leave the flag at 1 and the window shown, so the
        // button does not work as a toggle.
        Click(*c.button);
        EXPECT_EQ(*c.flag, 1);
        EXPECT_TRUE(pf::IsWindowShown(*c.window));
        // Its own close hides it; the next press shows it again.
        pf::TestPostEvent(pf::EV_CLOSE, *c.window, 0, pf::SUB_NONE, 0);
        Drain();
        EXPECT_EQ(*c.flag, 0);
        EXPECT_FALSE(pf::IsWindowShown(*c.window));
        Click(*c.button);
        EXPECT_EQ(*c.flag, 1);
        EXPECT_TRUE(pf::IsWindowShown(*c.window));
    }
}

TEST_F(MainWindowEvents, SystemButtonFillsTheSystemWindowOnFirstPressOnly) {
    app::comTimerMs = 35;
    Click(forms::systemButton);
    EXPECT_EQ(pf::ControlText(forms::comTimerField), "35");
    // The marker differs from anything the fill would write: if the second press filled the window
    // again, the field would be back to "35" and the edit lost.
    pf::SetControlText(forms::comTimerField, "edited");
    Click(forms::systemButton);
    EXPECT_EQ(pf::ControlText(forms::comTimerField), "edited");
}

TEST_F(MainWindowEvents, WheelZoomMovesTheLimitInStepsOnlyWhileKappIsTicked) {
    Wheel(+1, 3);
    EXPECT_EQ(app::mapZoomLimitUs, 200) << "kapp unticked";
    pf::SetControlState(forms::mapZoomCheck, 1);
    // Each turn moves the limit by 200, so ten turns take it from 200 to 2200.
    Wheel(+1, 10);
    EXPECT_EQ(app::mapZoomLimitUs, 2200);
    // A wheel event with delta 0 counts as neither up nor down.
    Wheel(0);
    EXPECT_EQ(app::mapZoomLimitUs, 2200);
    // Twenty steps down from 2200 would reach -1800; the limit stops at 200 instead.
    Wheel(-1, 20);
    EXPECT_EQ(app::mapZoomLimitUs, 200);
    app::mapZoomLimitUs = 59900;
    // The first step from 59900 would give 60100, so it is held at mapValueLimitUs, and the second
    // step stays there.
    Wheel(+1, 2);
    EXPECT_EQ(app::mapZoomLimitUs, 60000);
}

TEST_F(MainWindowEvents, ReturnPadsOrCutsTheDescriptionToHundredCharacters) {
    struct Case { std::string typed; std::string stored; };
    // Length counts characters, not bytes: "Prüfstand" has 9 characters but 10 bytes in UTF-8, and
    // still gets 91 spaces.
    const Case cases[] = {
        {"abcd", "abcd" + std::string(96, ' ')},
        {std::string(100, 'x'), std::string(100, 'x')},
        {"Prüfstand", "Prüfstand" + std::string(91, ' ')},
        {"", std::string(100, ' ')},
    };
    for (const Case& c : cases) {
        pf::SetControlText(forms::setupDescriptionField, c.typed);
        Menu(21);
        EXPECT_EQ(orvlink::setupDescription, c.stored) << c.typed;
        EXPECT_EQ(pf::ControlText(forms::setupDescriptionField), c.stored);
    }
}

TEST_F(MainWindowEvents, F10AndCloseRequestQuitAndTheWindowStays) {
    Menu(60);
    EXPECT_EQ(app::quitState, 1);
    // Reset so that the next check proves the close request alone sets the state again.
    app::quitState = 0;
    pf::TestPostEvent(pf::EV_CLOSE, forms::mainWindow, 0, pf::SUB_NONE, 0);
    // Only the close itself: the next COM tick would ask the quit question.
    app::WaitNextEvent();
    // This handles the event the wait has just fetched, so the two calls must stay in this order.
    app::DispatchWindowEvent();
    EXPECT_EQ(app::quitState, 1);
    EXPECT_TRUE(pf::IsWindowShown(forms::mainWindow));
}

TEST_F(MainWindowEvents, ShiftF1CentresMainAndSystemWindowAndKeepsAClosedOneHidden) {
    pf::SetWindowGeometry(forms::mainWindow, 3, 4, 700, 600);
    pf::SetWindowGeometry(forms::systemWindow, 1, 2, 600, 520);
    Drain();
    Menu(100);
    // The system window was never opened by its button here; centring has to move it without
    // showing it.
    EXPECT_FALSE(pf::IsWindowShown(forms::systemWindow));
    EXPECT_TRUE(pf::IsWindowShown(forms::mainWindow));
    EXPECT_EQ(pf::WindowWidth(forms::mainWindow), 700);
    EXPECT_EQ(pf::WindowHeight(forms::mainWindow), 600);
    // Centred on the 1280 x 1024 test screen (frame decorations may shift it a little).
    EXPECT_NEAR(pf::WindowX(forms::mainWindow) + 350, 640, 20);
    // Half of the 600 width is 300, so any x from 320 to 360 passes.
    EXPECT_NEAR(pf::WindowX(forms::systemWindow) + 300, 640, 20);
}

TEST_F(MainWindowEvents, SizeAndMaximiseFitTheScrollArea) {
    pf::SetWindowGeometry(forms::mainWindow, pf::KEEP, pf::KEEP, 500, 400);
    pf::TestPostEvent(pf::EV_SIZE, forms::mainWindow, 0, pf::SUB_NONE, 0);
    Drain();
    EXPECT_EQ(pf::ControlWidth(forms::mainScrollArea), 500);
    EXPECT_EQ(pf::ControlHeight(forms::mainScrollArea), 400);
    // The inner width stays at 830 while the window is only 500 wide, so the content scrolls
    // rather than shrinks.
    EXPECT_EQ(pf::InnerWidth(forms::mainScrollArea), 830);

    pf::TestPostEvent(pf::EV_MAXIMISE, forms::mainWindow, 0, pf::SUB_NONE, 0);
    Drain();
    EXPECT_EQ(pf::WindowWidth(forms::mainWindow), 830);
    EXPECT_EQ(pf::WindowHeight(forms::mainWindow), 780);
    EXPECT_EQ(pf::WindowState(forms::mainWindow), pf::WS_NORMAL);
}

}  // namespace
