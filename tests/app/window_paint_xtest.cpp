// Real X painting of the windows opened from the main window, on a private Xvfb: what the X
// server shows of the learning and the settings window, each lying inside the main window, is
// what the window paints. The server's pixels are read back with QScreen::grabWindow (a copy
// from the server); QWidget::grab paints the widget itself and is the expected picture.
#include <QGuiApplication>
#include <QImage>
#include <QPixmap>
#include <QScreen>
#include <QWidget>
#include <QWindow>

#include "forms/Einstellungendialog.h"
#include "forms/Hauptdialog.h"
#include "forms/lernen.h"
#include "tests/support/x_input.h"
#include "tests/tools/test_window_fixture.h"

namespace {

class WindowPaint : public testwin::TestWindowFixture {
protected:
    void TearDown() override {
        EXPECT_TRUE(realx::WaitSent()) << realx::LastError();
        TestWindowFixture::TearDown();
    }

    // Loop passes until the window is exposed on the server, then a while longer for its paint.
    static bool RunUntilExposed(QWidget* top, int timeoutMs = 3000) {
        const int64_t end = pf::TickMs() + timeoutMs;
        while (!(top->windowHandle() && top->windowHandle()->isExposed())) {
            if (pf::TickMs() >= end) return false;
            app::RunEventLoopPass();
        }
        const int64_t settle = pf::TickMs() + 300;
        while (pf::TickMs() < settle) app::RunEventLoopPass();
        return true;
    }

    // Share of the window's pixels where the server differs from the window's own painting.
    static double DifferingShare(QWidget* top) {
        const QImage shown = QGuiApplication::primaryScreen()->grabWindow(top->winId()).toImage()
                                 .convertToFormat(QImage::Format_RGB32);
        const QImage painted = top->grab().toImage().convertToFormat(QImage::Format_RGB32);
        if (shown.size() != painted.size() || shown.isNull()) return 1.0;
        long differing = 0;
        for (int y = 0; y < shown.height(); ++y)
            for (int x = 0; x < shown.width(); ++x)
                if (shown.pixel(x, y) != painted.pixel(x, y)) ++differing;
        return double(differing) / double(shown.width() * shown.height());
    }
};

TEST_F(WindowPaint, WindowsOpenedByAClickInTheMainWindowShowWhatTheyPaint) {
    struct Case { const char* name; int* button; int* window; };
    const Case cases[] = {
        {"learning", &forms::learnButton, &forms::learnWindow},
        {"settings", &forms::settingsButton, &forms::settingsWindow},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(realx::ActivateForInput(forms::mainWindow)) << realx::LastError();
        QWidget* top = pf::TestWidgetOfWindow(*c.window);
        ASSERT_NE(top, nullptr);
        realx::ClickControl(*c.button);
        ASSERT_TRUE(realx::WaitSent()) << realx::LastError();
        ASSERT_TRUE(RunUntilExposed(top)) << "the window was not shown";
        // A blinking text cursor may differ; an unpainted window shows what lies under it.
        EXPECT_LT(DifferingShare(top), 0.01);
        pf::HideWindow(*c.window);
    }
}

}  // namespace
