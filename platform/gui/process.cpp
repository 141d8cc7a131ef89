// Process start: the one QApplication, the numeric locale, the session-end request.
#include <clocale>
#include <cstdlib>

#include <QApplication>
#include <QSessionManager>

#include "platform/gui/gui_internal.h"

namespace pf::gui {
void InstallShortcutFilter();
}

namespace pf {

using namespace pf::gui;

namespace {
// The program takes no arguments: Qt sees only the program name, so it parses nothing.
int qtArgc = 1;
char qtName[] = "ORVstudio";
char* qtArgv[] = {qtName, nullptr};
}  // namespace

void InitPlatform() {
    if (qApp) return;
    // Wayland compositors ignore client window positions; stored geometry and centring need
    // X11 (XWayland) unless the user picked a platform.
    const char* session = std::getenv("XDG_SESSION_TYPE");
    const bool wayland = (session && Text(session) == "wayland") || std::getenv("WAYLAND_DISPLAY");
    if (wayland && !std::getenv("QT_QPA_PLATFORM") && std::getenv("DISPLAY"))
        setenv("QT_QPA_PLATFORM", "xcb", 1);
    new QApplication(qtArgc, qtArgv);
    std::setlocale(LC_NUMERIC, "C");   // QApplication took the locale from the environment
    QApplication::setQuitOnLastWindowClosed(false);
    StartTickCounter();
    InstallShortcutFilter();
    // The desktop's end request is refused and reported as the application menu's Quit.
    QObject::connect(qApp, &QGuiApplication::commitDataRequest, qApp, [](QSessionManager& manager) {
        if (manager.allowsInteraction()) manager.cancel();
        Record r;
        r.code = EV_MENU; r.window = 0; r.item = MENU_APP_QUIT;
        Post(r);
    }, Qt::DirectConnection);
}

void BringApplicationToFront() {
    QWidget* w = ActivePlatformWindow();
    if (!w) {
        for (const WindowEntry& e : windows)
            if (e.widget && e.widget->isVisible()) { w = e.widget; break; }
    }
    if (w) {
        w->raise();
        w->activateWindow();
    }
}

}  // namespace pf
