// Windows: hidden creation, content size, geometry round trip, bounds, states and their
// records, close requests, the desktop.
#include <QWidget>

#include "tests/support/platform_fixture.h"

using namespace pf;
using pftest::Drain;
using pftest::DrainCode;

TEST(Windows, CreatedHiddenWithContentSizeAndTitle) {
    int w = NewWindow(0, 0, 950, 700, "Zünd- & Einspritz", WF_CLOSE | WF_MINIMISE | WF_RESIZE | WF_HIDDEN | WF_CENTRED);
    EXPECT_FALSE(IsWindowShown(w));
    EXPECT_EQ(WindowWidth(w), 950);
    EXPECT_EQ(WindowHeight(w), 700);
    EXPECT_EQ(WindowTitle(w), "Zünd- & Einspritz");
    // WF_CENTRED overrides the position 0, 0 passed in: x is 330 / 2 = 165 and y is 324 / 2 = 162.
    EXPECT_EQ(WindowX(w), (1280 - 950) / 2);   // centred on the 1280 x 1024 test screen
    EXPECT_EQ(WindowY(w), (1024 - 700) / 2);
    QWidget* q = TestWidgetOfWindow(w);
    EXPECT_TRUE(q->windowFlags() & Qt::WindowCloseButtonHint);
    // WF_RESIZE alone brings no maximise button.
    EXPECT_FALSE(q->windowFlags() & Qt::WindowMaximizeButtonHint);
    EXPECT_TRUE(Drain().empty());   // creation reports nothing
    ShowWindow(w);
    EXPECT_TRUE(IsWindowShown(w));
    HideWindow(w);
    EXPECT_FALSE(IsWindowShown(w));

    int logo = NewWindow(0, 0, 300, 200, "Logo", WF_TITLE_ONLY);   // shown from its creation on
    EXPECT_TRUE(IsWindowShown(logo));
    EXPECT_FALSE(TestWidgetOfWindow(logo)->windowFlags() & Qt::WindowCloseButtonHint);
    SetWindowGeometry(logo, KEEP, KEEP, 400, 300);   // fixed windows follow the program's size
    EXPECT_EQ(WindowWidth(logo), 400);
    DestroyWindow(logo);
    // The number of a destroyed window may still be asked about: it counts as not shown and has no
    // widget.
    EXPECT_FALSE(IsWindowShown(logo));
    EXPECT_EQ(TestWidgetOfWindow(logo), nullptr);
}

TEST(Windows, GeometryRoundTripsForHiddenAndShownWindows) {
    int w = NewWindow(0, 0, 500, 400, "g", WF_CLOSE | WF_RESIZE | WF_HIDDEN);
    SetWindowGeometry(w, 120, 80, 640, 480);
    const int x = WindowX(w), y = WindowY(w), wd = WindowWidth(w), h = WindowHeight(w);
    EXPECT_EQ(x, 120);
    EXPECT_EQ(y, 80);
    EXPECT_EQ(wd, 640);
    EXPECT_EQ(h, 480);
    ShowWindow(w);
    // The values read while the window was hidden go back in while it is shown. Both states must
    // count position and size the same way, or a window would drift with each save and restore.
    SetWindowGeometry(w, x, y, wd, h);   // what the settings file does at the next start
    EXPECT_EQ(WindowX(w), x);
    EXPECT_EQ(WindowY(w), y);
    // KEEP works for each value separately: only y changes here, from 80 to 90.
    SetWindowGeometry(w, KEEP, 90, KEEP, KEEP);
    EXPECT_EQ(WindowX(w), 120);
    EXPECT_EQ(WindowY(w), 90);
    EXPECT_EQ(WindowWidth(w), 640);
}

TEST(Windows, SizeRecordsAndBounds) {
    int w = NewWindow(0, 0, 500, 400, "s", WF_CLOSE | WF_RESIZE | WF_HIDDEN);
    SetWindowBounds(w, 100, 100, 500, 400);
    // Each side is limited on its own: the width 800 stops at the maximum 500, which it already
    // had, and the height 50 is raised to the minimum 100. The size still changes from 500 x 400
    // to 500 x 100, hence the one record below.
    SetWindowGeometry(w, KEEP, KEEP, 800, 50);   // outside the bounds: refused
    EXPECT_EQ(WindowWidth(w), 500);
    EXPECT_EQ(WindowHeight(w), 100);
    auto sizes = DrainCode(EV_SIZE);
    ASSERT_EQ(sizes.size(), 1u);   // hidden windows report too
    EXPECT_EQ(sizes[0].window, w);
    ShowWindow(w);
    EXPECT_TRUE(DrainCode(EV_SIZE).empty());   // showing is no new size
    // Only the maximum width is raised; with the old limit of 500 the 900 below would be cut back
    // and no size record would come.
    SetWindowBounds(w, KEEP, KEEP, 4000, KEEP);
    SetWindowGeometry(w, KEEP, KEEP, 900, KEEP);
    EXPECT_EQ(WindowWidth(w), 900);
    EXPECT_EQ(DrainCode(EV_SIZE).size(), 1u);
}

TEST(Windows, MaximiseIsReportedAlsoForHiddenWindows) {
    for (bool shown : {false, true}) {
        int w = NewWindow(0, 0, 500, 400, "m", WF_CLOSE | WF_RESIZE | WF_HIDDEN);
        if (shown) ShowWindow(w);
        // Discards what creating and showing the window queued, so that the count below covers the
        // state change alone.
        Drain();
        SetWindowState(w, WS_MAXIMISED);
        EXPECT_EQ(WindowState(w), WS_MAXIMISED);
        auto max = DrainCode(EV_MAXIMISE);
        ASSERT_EQ(max.size(), 1u) << "shown " << shown;
        EXPECT_EQ(max[0].window, w);
        SetWindowState(w, WS_NORMAL);
        EXPECT_EQ(WindowState(w), WS_NORMAL);
        SetWindowGeometry(w, KEEP, KEEP, 500, 400);   // the handler's "normal + design size"
        CentreWindow(w);
        EXPECT_EQ(WindowWidth(w), 500);
        Drain();
    }
}

TEST(Windows, CloseIsReportedAndTheWindowStays) {
    int w = NewWindow(0, 0, 300, 200, "c", WF_CLOSE | WF_HIDDEN);
    ShowWindow(w);
    Drain();
    // Qt hides a widget whose close event is accepted, so the window still being shown at the end
    // means that the request was only reported.
    TestWidgetOfWindow(w)->close();
    auto ev = Drain();
    ASSERT_FALSE(ev.empty());
    EXPECT_EQ(ev[0].code, EV_CLOSE);
    EXPECT_EQ(ev[0].window, w);
    EXPECT_TRUE(IsWindowShown(w));
}

TEST(Windows, DestroyDropsTimersAndQueuedRecords) {
    int w = NewWindow(0, 0, 300, 200, "d", WF_CLOSE | WF_HIDDEN);
    int other = NewWindow(0, 0, 300, 200, "o", WF_CLOSE | WF_HIDDEN);
    ArmWindowTimer(w, 1, 5);
    // Several periods of the 5 ms timer pass, so records of w can already be waiting when it is
    // destroyed.
    SleepMs(30);
    // A record of another window, which must survive: destroying w may remove only its own.
    TestPostEvent(EV_MENU, other, 0, SUB_NONE, 3);
    DestroyWindow(w);
    // Gives a timer that outlived its window the time to fire and add a second record.
    SleepMs(20);
    auto ev = Drain();
    ASSERT_EQ(ev.size(), 1u);
    EXPECT_EQ(ev[0].window, other);
}

TEST(Desktop, SizeAndWindowColour) {
    EXPECT_EQ(DesktopWidth(), 1280);
    EXPECT_EQ(DesktopHeight(), 1024);
    const ScreenArea area = DesktopAvailableArea();   // one screen without panels: all of it
    EXPECT_EQ(area.x, 0);
    EXPECT_EQ(area.y, 0);
    EXPECT_EQ(area.width, 1280);
    EXPECT_EQ(area.height, 1024);
    // Starts fully transparent, so the alpha of 255 below must come from the call.
    Colour c = 0;
    ASSERT_TRUE(DesktopWindowColour(&c));
    EXPECT_EQ(AlphaOf(c), 255);
}
