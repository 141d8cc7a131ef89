// The start logo is one native window, mapped once from its creation until it is closed:
// keeping it above the other windows must neither hide nor re-create it.
#include <QCoreApplication>
#include <QEvent>
#include <QPlatformSurfaceEvent>
#include <QWidget>
#include <QWindow>

#include <gtest/gtest.h>

#include "app/event_loop.h"
#include "app/globals.h"
#include "forms/startlogo.h"
#include "platform/pf.h"
#include "platform/pf_test.h"

namespace {

// Counts what happens to the logo's top-level widget and its native window, from before it
// exists (the form shows it at once, before a test could reach the widget).
class LogoWatch : public QObject {
public:
    int shows = 0;
    int hides = 0;
    int surfacesCreated = 0;
    int surfacesDestroyed = 0;
    int winIdChanges = 0;
    WId firstShownId = 0;   // native window when it was first shown

protected:
    bool eventFilter(QObject* object, QEvent* event) override {
        if (IsLogo(object)) {
            switch (event->type()) {
            case QEvent::Show:
                if (++shows == 1) firstShownId = static_cast<QWidget*>(object)->internalWinId();
                break;
            case QEvent::Hide: ++hides; break;
            case QEvent::WinIdChange: ++winIdChanges; break;
            default: break;
            }
        }
        // Only the logo gets a native window while the watch runs: the program's other
        // windows exist hidden and have none yet.
        if (event->type() == QEvent::PlatformSurface && qobject_cast<QWindow*>(object)) {
            auto type = static_cast<QPlatformSurfaceEvent*>(event)->surfaceEventType();
            if (type == QPlatformSurfaceEvent::SurfaceCreated) ++surfacesCreated;
            else ++surfacesDestroyed;
        }
        return false;
    }

private:
    static bool IsLogo(QObject* object) {
        auto* widget = qobject_cast<QWidget*>(object);
        return widget && widget->isWindow() && widget->windowTitle() == "ORVtuning startet...";
    }
};

TEST(StartLogo, IsMappedOnceAndStaysOneNativeWindowWhileKeptAbove) {
    app::InitGlobals();
    app::OpenAllWindows();
    pf::SetProgramDirectoryOverride(::testing::TempDir());
    app::programDirectory = ::testing::TempDir();
    pf::TestSetSoundDevice(false);
    pf::TestSetMaxWaitMs(5000);

    LogoWatch watch;
    QCoreApplication::instance()->installEventFilter(&watch);
    app::ShowStartLogo();

    QWidget* logo = pf::TestWidgetOfWindow(forms::startLogoWindow);
    ASSERT_NE(logo, nullptr);
    ASSERT_NE(logo->windowHandle(), nullptr);
    EXPECT_TRUE(logo->isVisible());
    EXPECT_TRUE(logo->windowHandle()->flags() & Qt::WindowStaysOnTopHint);
    EXPECT_TRUE(logo->windowFlags() & Qt::WindowStaysOnTopHint);
    const WId id = logo->winId();
    EXPECT_NE(id, WId(0));
    EXPECT_EQ(id, watch.firstShownId);
    EXPECT_EQ(watch.shows, 1);
    EXPECT_EQ(watch.hides, 0);
    EXPECT_EQ(watch.surfacesCreated, 1);
    EXPECT_EQ(watch.surfacesDestroyed, 0);
    EXPECT_EQ(watch.winIdChanges, 1);   // from none to the one it keeps

    // Its flags and title bar stay those of the form: a title only, no buttons.
    EXPECT_FALSE(logo->windowFlags() & Qt::WindowCloseButtonHint);
    EXPECT_FALSE(logo->windowFlags() & Qt::WindowMinimizeButtonHint);

    // The events of the waits after it (the main window's first tick) leave it as it is.
    for (int i = 0; i < 5; ++i) pf::WaitEvent(2);
    EXPECT_EQ(logo->winId(), id);
    EXPECT_EQ(watch.shows, 1);
    EXPECT_EQ(watch.hides, 0);

    QCoreApplication::instance()->removeEventFilter(&watch);
    app::ShowMainWindow();  // closes the logo
    EXPECT_EQ(forms::startLogoWindow, 0);
}

}  // namespace
