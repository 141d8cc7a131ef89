// Top-level windows: the PfWindow widget that reports close/size/move/state/activation
// records, and the window procedures of pf_windows.h.
#include <QApplication>
#include <QCloseEvent>
#include <QPalette>
#include <QScreen>
#include <QWindow>
#include <QWindowStateChangeEvent>

#include <algorithm>

#include "platform/gui/gui_internal.h"

namespace pf::gui {

// Both tables are indexed by the same numbers, because NewHandle grows them together. Slot 0 is a
// placeholder, which leaves 0 free to mean "no window".
std::vector<WindowEntry> windows(1);
std::vector<ControlEntry> controls(1);

// The old size becomes the new number: with just the placeholder present, h is 1 and both tables
// grow to 2. Growing may move the entries, so a WindowEntry pointer or reference taken before this
// call must not be used after it.
int NewHandle() {
    const int h = int(windows.size());
    windows.resize(size_t(h) + 1);
    controls.resize(size_t(h) + 1);
    return h;
}

namespace {

// Ties a top-level widget back to its number. WindowOfWidget reads it, and a window without it,
// such as a plain Qt dialog, counts as number 0.
const char* kWindowProperty = "pfWindow";
// SetWindowState compares this count before and after a state change to learn whether the change
// event already reported it.
int maximisesPosted = 0;   // EV_MAXIMISE records posted by change events

// Turns Qt events into records. It keeps its number instead of a pointer to its entry, since
// entries can move when the table grows.
class PfWindow : public QWidget {
public:
    PfWindow(int number, Qt::WindowFlags f) : QWidget(nullptr, f), number_(number) {
        setProperty(kWindowProperty, number);
    }

protected:
    void closeEvent(QCloseEvent* e) override {   // reported, never acted on
        // Qt hides a widget whose close event is accepted. Ignoring it leaves the window as it is
        // until the reader of EV_CLOSE decides.
        e->ignore();
        Record r;
        r.code = EV_CLOSE; r.window = number_;
        Post(r);
    }
    void resizeEvent(QResizeEvent* e) override {
        QWidget::resizeEvent(e);
        WindowEntry* w = WindowAt(number_);
        // Showing a window delivers a resize event even for a size that is already known. The
        // comparison drops it, so NewWindow and SetWindowGeometry must store the size they have
        // accounted for.
        if (!w || w->reportedSize == size()) return;
        w->reportedSize = size();
        Record r;
        r.code = EV_SIZE; r.window = number_;
        Post(r);
    }
    void moveEvent(QMoveEvent* e) override {
        QWidget::moveEvent(e);
        Record r;
        r.code = EV_MOVE; r.window = number_;
        Post(r);
    }
    void changeEvent(QEvent* e) override {
        QWidget::changeEvent(e);
        Record r;
        r.window = number_;
        if (e->type() == QEvent::WindowStateChange) {
            const Qt::WindowStates old = static_cast<QWindowStateChangeEvent*>(e)->oldState();
            const Qt::WindowStates now = windowState();
            // Only entering a state counts, and minimising is tested first: a maximised window
            // that gains the minimised flag gives EV_MINIMISE, not a second EV_MAXIMISE.
            if ((now & Qt::WindowMinimized) && !(old & Qt::WindowMinimized)) r.code = EV_MINIMISE;
            else if ((now & Qt::WindowMaximized) && !(old & Qt::WindowMaximized)) r.code = EV_MAXIMISE;
            else if (!(now & (Qt::WindowMinimized | Qt::WindowMaximized)) &&
                     (old & (Qt::WindowMinimized | Qt::WindowMaximized))) r.code = EV_RESTORE;
        } else if (e->type() == QEvent::ActivationChange) {
            r.code = isActiveWindow() ? EV_ACTIVATE : EV_DEACTIVATE;
        }
        if (r.code == EV_MAXIMISE) ++maximisesPosted;
        if (r.code != EV_NONE) Post(r);
    }

private:
    int number_;
};

// Qt::CustomizeWindowHint switches off the default title bar buttons, so the window asks for just
// those added here. WF_TITLE_ONLY overrides the button flags.
Qt::WindowFlags QtFlags(int flags) {
    Qt::WindowFlags f = Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint;
    if (flags & WF_TITLE_ONLY) return f;
    if (flags & WF_CLOSE) f |= Qt::WindowCloseButtonHint;
    if (flags & WF_MINIMISE) f |= Qt::WindowMinimizeButtonHint;
    if (flags & WF_MAXIMISE) f |= Qt::WindowMaximizeButtonHint;
    return f;
}

// No window flag in QtFlags expresses this. A window that is not resizable is held by equal
// minimum and maximum sizes instead.
bool Resizable(int flags) { return (flags & WF_RESIZE) && !(flags & WF_TITLE_ONLY); }

QRect ScreenRect() {
    QScreen* s = QGuiApplication::primaryScreen();
    return s ? s->geometry() : QRect(0, 0, 1024, 768);
}

}  // namespace

// Returns null for 0, negative, too large and destroyed numbers, which makes the procedures below
// harmless on a stale number. Use the pointer before the next NewHandle, which may move the entry.
WindowEntry* WindowAt(int window) {
    if (window <= 0 || window >= int(windows.size()) || !windows[size_t(window)].widget) return nullptr;
    return &windows[size_t(window)];
}

int WindowOfWidget(const QWidget* w) {
    if (!w) return 0;
    const QWidget* top = w->window();
    const QVariant v = top->property(kWindowProperty);
    return v.isValid() ? v.toInt() : 0;
}

// Null when no window is active or when the active one does not carry the number property.
QWidget* ActivePlatformWindow() {
    QWidget* a = QApplication::activeWindow();
    return WindowOfWidget(a) ? a : nullptr;
}

}  // namespace pf::gui

namespace pf {

using namespace pf::gui;

int NewWindow(int x, int y, int width, int height, const Text& title, int flags) {
    const int number = NewHandle();
    auto* w = new PfWindow(number, QtFlags(flags));
    WindowEntry& e = windows[size_t(number)];
    // Must be set before CentreWindow or show(): both lead back through WindowAt, which reports a
    // window without a widget as missing.
    e.widget = w;
    e.flags = flags;
    w->setWindowTitle(Q(title));
    w->setAttribute(Qt::WA_DeleteOnClose, false);
    w->resize(width, height);
    if (!Resizable(flags)) w->setFixedSize(width, height);
    e.reportedSize = QSize(width, height);   // the design size is no size event
    w->move(x, y);
    if (flags & WF_CENTRED) CentreWindow(number);
    if (!(flags & WF_HIDDEN)) w->show();
    return number;
}

void DestroyWindow(int window) {
    WindowEntry* w = WindowAt(window);
    if (!w) return;
    for (auto& t : w->timers) delete t.second;
    w->timers.clear();
    w->keys.clear();
    QWidget* widget = w->widget;
    // Cleared before the delete, so code that runs during the teardown finds no window under this
    // number, and a second DestroyWindow does nothing.
    w->widget = nullptr;
    delete widget;   // its controls go with it (their QPointers turn null)
    // Comes last so that it also covers records posted while the widget was being deleted.
    DropRecords(window, 0, -1);
}

void ShowWindow(int window) {
    if (WindowEntry* w = WindowAt(window)) w->widget->show();
}

void HideWindow(int window) {
    if (WindowEntry* w = WindowAt(window)) w->widget->hide();
}

// Qt also counts a minimised or covered window as visible.
bool IsWindowShown(int window) {
    WindowEntry* w = WindowAt(window);
    return w && w->widget->isVisible();
}

// On a 1920 x 1080 screen at 0,0 an 800 x 600 frame goes to 560,240. The whole primary screen is
// used, not its work area.
void CentreWindow(int window) {
    WindowEntry* w = WindowAt(window);
    if (!w) return;
    const QRect screen = ScreenRect();
    const QRect frame = w->widget->frameGeometry();   // = content until the window was shown once
    w->widget->move(screen.x() + (screen.width() - frame.width()) / 2,
                    screen.y() + (screen.height() - frame.height()) / 2);
}

void ActivateWindow(int window) {
    WindowEntry* w = WindowAt(window);
    if (!w) return;
    w->widget->show();
    if (QGuiApplication::platformName() != QLatin1String("offscreen")) w->widget->raise();   // offscreen warns
    w->widget->activateWindow();
}

void SetWindowOnTop(int window, bool onTop) {
    WindowEntry* w = WindowAt(window);
    if (!w) return;
    QWidget* q = w->widget;
    Qt::WindowFlags flags = q->windowFlags();
    flags.setFlag(Qt::WindowStaysOnTopHint, onTop);
    if (flags == q->windowFlags()) return;
    if (QWindow* native = q->windowHandle()) {
        // QWidget::setWindowFlags would hide the window and give it a new native one (it
        // flickers on X11): tell the existing native window instead, which stays mapped.
        q->overrideWindowFlags(flags);
        // Both calls are needed: the one above updates just the widget's own flags, which the
        // comparison at the next call reads, and this one changes the real window.
        native->setFlags(flags);
    } else {
        q->setWindowFlags(flags);   // no native window yet: nothing to hide
    }
}

void SetWindowTitle(int window, const Text& title) {
    if (WindowEntry* w = WindowAt(window)) w->widget->setWindowTitle(Q(title));
}

Text WindowTitle(int window) {
    WindowEntry* w = WindowAt(window);
    return w ? T(w->widget->windowTitle()) : Text();
}

void SetWindowName(int window, const Text& name) {
    if (WindowEntry* w = WindowAt(window)) w->widget->setObjectName(Q(name));
}

// KEEP leaves that one bound as it is. Qt resizes a window that falls outside its new bounds,
// which can lead to an EV_SIZE record.
void SetWindowBounds(int window, int minWidth, int minHeight, int maxWidth, int maxHeight) {
    WindowEntry* w = WindowAt(window);
    if (!w) return;
    QWidget* q = w->widget;
    const QSize mn = q->minimumSize(), mx = q->maximumSize();
    q->setMinimumSize(minWidth == KEEP ? mn.width() : minWidth, minHeight == KEEP ? mn.height() : minHeight);
    q->setMaximumSize(maxWidth == KEEP ? mx.width() : maxWidth, maxHeight == KEEP ? mx.height() : maxHeight);
}

void SetWindowGeometry(int window, int x, int y, int width, int height) {
    WindowEntry* w = WindowAt(window);
    if (!w) return;
    QWidget* q = w->widget;
    const QRect frame = q->frameGeometry();
    // Qt adds positions and sizes in int: values from a damaged settings file are kept within
    // what it can hold (its largest widget size, and for a resizable window its own bounds).
    // Values in range pass unchanged, so a stored rectangle restores the window exactly.
    const bool fixed = !Resizable(w->flags);
    const auto position = [](int v) { return std::clamp(v, -QWIDGETSIZE_MAX, QWIDGETSIZE_MAX); };
    const auto size = [fixed](int v, int least, int most) {
        // A fixed window's bounds equal its present size, so limiting by them would make any
        // change impossible; it gets the general range instead. With bounds 200 and 1000, a
        // resizable window turns 1500 into 1000 and 50 into 200. If the bounds cross, the minimum
        // wins, a case std::clamp does not allow.
        return fixed ? std::clamp(v, 0, QWIDGETSIZE_MAX) : std::max(least, std::min(v, most));
    };
    const int nx = x == KEEP ? frame.x() : position(x), ny = y == KEEP ? frame.y() : position(y);
    const int nw = width == KEEP ? q->width() : size(width, q->minimumWidth(), q->maximumWidth());
    const int nh = height == KEEP ? q->height() : size(height, q->minimumHeight(), q->maximumHeight());
    // Moves both bounds first, otherwise resize() would be held to the old fixed size.
    if (fixed) q->setFixedSize(nw, nh);
    q->resize(nw, nh);
    q->move(nx, ny);
    // A hidden widget gets its resize event only when shown; the program expects it now.
    if (!q->isVisible() && q->size() != w->reportedSize) {
        // Stored so that the resize event delivered at the later show() matches and posts no
        // second EV_SIZE.
        w->reportedSize = q->size();
        Record r;
        r.code = EV_SIZE; r.window = window;
        Post(r);
    }
}

// Position is that of the outer frame, while width and height below exclude the frame.
// SetWindowGeometry takes the same mix, so the four values can be passed straight back.
int WindowX(int window) {
    WindowEntry* w = WindowAt(window);
    return w ? w->widget->frameGeometry().x() : 0;
}
int WindowY(int window) {
    WindowEntry* w = WindowAt(window);
    return w ? w->widget->frameGeometry().y() : 0;
}
int WindowWidth(int window) {
    WindowEntry* w = WindowAt(window);
    return w ? w->widget->width() : 0;
}
int WindowHeight(int window) {
    WindowEntry* w = WindowAt(window);
    return w ? w->widget->height() : 0;
}

void SetWindowState(int window, int state) {
    WindowEntry* w = WindowAt(window);
    if (!w) return;
    // Any state other than the two tested means normal. The new state replaces the old one, so
    // minimising here also clears the maximised flag.
    Qt::WindowStates s = Qt::WindowNoState;
    if (state == WS_MAXIMISED) s = Qt::WindowMaximized;
    else if (state == WS_MINIMISED) s = Qt::WindowMinimized;
    const Qt::WindowStates before = w->widget->windowState();
    const int postedBefore = maximisesPosted;
    w->widget->setWindowState(s);
    // Qt reports the change synchronously also for hidden windows; make sure a maximise of a
    // hidden window is reported even where it does not.
    if (s == Qt::WindowMaximized && !(before & Qt::WindowMaximized) && maximisesPosted == postedBefore) {
        Record r;
        r.code = EV_MAXIMISE; r.window = window;
        Post(r);
    }
}

int WindowState(int window) {
    WindowEntry* w = WindowAt(window);
    if (!w) return WS_NORMAL;
    const Qt::WindowStates s = w->widget->windowState();
    // Qt can set both flags at once; minimised wins, as in changeEvent.
    if (s & Qt::WindowMinimized) return WS_MINIMISED;
    if (s & Qt::WindowMaximized) return WS_MAXIMISED;
    return WS_NORMAL;
}

int DesktopWidth() { return ScreenRect().width(); }
int DesktopHeight() { return ScreenRect().height(); }

// Spans the work areas of all screens in the virtual desktop, unlike DesktopWidth and
// DesktopHeight, which measure the primary screen. x or y can be negative when a screen lies left
// of or above the primary one.
ScreenArea DesktopAvailableArea() {
    QScreen* s = QGuiApplication::primaryScreen();
    QRect area = s ? s->availableVirtualGeometry() : QRect();
    if (area.isEmpty()) area = ScreenRect();   // a desktop that reports no work area
    return {area.x(), area.y(), area.width(), area.height()};
}

// On false the caller's colour is left untouched. A null pointer just asks whether there is a
// colour; transparency is not passed on.
bool DesktopWindowColour(Colour* colour) {
    const QColor c = QApplication::palette().color(QPalette::Window);
    if (!c.isValid()) return false;
    if (colour) *colour = Rgb(c.red(), c.green(), c.blue());
    return true;
}

}  // namespace pf
