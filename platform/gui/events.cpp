// The event queue, WaitEvent/SleepMs, window timers and the shortcut filter.
//
// Index: [SECTION] Queue  [SECTION] Waiting  [SECTION] Timers  [SECTION] Shortcuts
#include <QAbstractEventDispatcher>
#include <QApplication>
#include <QDeadlineTimer>
#include <QKeyEvent>
#include <QLineEdit>
#include <QTimer>

#include "platform/core/pf_core_internal.h"
#include "platform/gui/gui_internal.h"

namespace pf::gui {

int programWriteDepth = 0;

namespace {
std::deque<Record> queue;
Record current;
}  // namespace

// [SECTION] Queue

void Post(const Record& r) {
    switch (r.code) {
    case EV_TIMER:   // at most one waiting tick per (window, timer)
        for (const Record& q : queue)
            if (q.code == EV_TIMER && q.window == r.window && q.item == r.item) return;
        break;
    case EV_SIZE: case EV_MOVE: case EV_ACTIVATE: case EV_DEACTIVATE:   // one per window, keeps its place
        for (const Record& q : queue)
            if (q.code == r.code && q.window == r.window) return;
        break;
    default: break;
    }
    queue.push_back(r);
}

void PostControl(int control, int subtype, int mouseX, int mouseY, int wheel, int modifiers) {
    if (programWriteDepth > 0) return;
    ControlEntry* c = ControlAt(control);
    if (!c) return;
    Record r;
    r.code = EV_CONTROL; r.window = c->window; r.control = control; r.subtype = subtype;
    r.mouseX = mouseX; r.mouseY = mouseY; r.wheel = wheel; r.modifiers = modifiers;
    Post(r);
}

void DropRecords(int window, int code, int item) {
    for (auto it = queue.begin(); it != queue.end();) {
        if (it->window == window && (code == 0 || it->code == code) && (item == -1 || it->item == item))
            it = queue.erase(it);
        else
            ++it;
    }
}

int ToPfModifiers(Qt::KeyboardModifiers m) {
    int r = 0;
    if (m & Qt::ShiftModifier) r |= MOD_SHIFT;
    if (m & Qt::ControlModifier) r |= MOD_CONTROL;
    if (m & Qt::AltModifier) r |= MOD_ALT;
    return r;
}

int ModifiersNow() { return ToPfModifiers(QGuiApplication::queryKeyboardModifiers()); }

// [SECTION] Shortcuts

namespace {

// Qt key event -> platform key combo, 0 when the key has no platform code.
int NormaliseKey(const QKeyEvent* e) {
    const Qt::KeyboardModifiers m = e->modifiers();
    const bool keypad = m & Qt::KeypadModifier;
    const bool shift = m & Qt::ShiftModifier;
    int key = 0;
    const int k = e->key();
    if (k == Qt::Key_Return || k == Qt::Key_Enter) key = KEY_RETURN;
    else if (k == Qt::Key_Escape) key = KEY_ESCAPE;
    else if (k == Qt::Key_Left) key = KEY_LEFT;
    else if (k == Qt::Key_Up) key = KEY_UP;
    else if (k == Qt::Key_Right) key = KEY_RIGHT;
    else if (k == Qt::Key_Down) key = KEY_DOWN;
    else if (k >= Qt::Key_A && k <= Qt::Key_Z) key = KEY_A + (k - Qt::Key_A);
    else if (k >= Qt::Key_F1 && k <= Qt::Key_F12) key = KEY_F1 + (k - Qt::Key_F1);
    else if (k == Qt::Key_Plus) key = keypad ? KEY_ADD : KEY_OEM_PLUS;      // German "+" key or US Shift+"="
    else if (k == Qt::Key_Minus) key = keypad ? KEY_SUBTRACT : KEY_OEM_MINUS;
    else if (k == Qt::Key_Equal && !keypad) key = KEY_OEM_PLUS;             // US "=+" key
    else if (k == Qt::Key_Asterisk && !keypad && shift) key = KEY_OEM_PLUS; // German Shift+"+"
    else if (k == Qt::Key_Underscore && !keypad) key = KEY_OEM_MINUS;       // Shift+"-"
    if (key == 0) return 0;
    int combo = key;
    if (shift) combo |= WITH_SHIFT;
    if (m & Qt::ControlModifier) combo |= WITH_CONTROL;
    if (m & Qt::AltModifier) combo |= WITH_ALT;
    return combo;
}

// True while an entry field of the window that the user may edit has the keyboard focus.
bool EditableEntryHasFocus(QWidget* top) {
    auto* edit = qobject_cast<QLineEdit*>(top->focusWidget());
    return edit && !edit->isReadOnly() && edit->isEnabled();
}

// Sees every key event before any widget: a bound key of the active platform window becomes
// an EV_MENU record and never reaches a control.
class ShortcutFilter : public QObject {
public:
    bool eventFilter(QObject* target, QEvent* event) override {
        const QEvent::Type t = event->type();
        if (t != QEvent::ShortcutOverride && t != QEvent::KeyPress) return false;
        if (!target->isWidgetType() || QApplication::activeModalWidget()) return false;
        QWidget* top = static_cast<QWidget*>(target)->window();
        const int window = WindowOfWidget(top);
        if (window == 0 || QApplication::activeWindow() != top) return false;
        WindowEntry* w = WindowAt(window);
        const int combo = NormaliseKey(static_cast<QKeyEvent*>(event));
        if (!w || combo == 0) return false;
        auto it = w->keys.find(combo);
        if (it == w->keys.end()) return false;
        if (w->textKeys.count(combo) && EditableEntryHasFocus(top)) return false;   // the field types it
        if (t == QEvent::ShortcutOverride) {
            event->accept();   // no Qt shortcut; the KeyPress comes to this filter
            return true;
        }
        Record r;
        r.code = EV_MENU; r.window = window; r.item = it->second;
        Post(r);
        return true;
    }
};

ShortcutFilter* shortcutFilter = nullptr;

}  // namespace

void InstallShortcutFilter() {
    if (!shortcutFilter) {
        shortcutFilter = new ShortcutFilter;
        qApp->installEventFilter(shortcutFilter);
    }
}

Record CurrentRecord() { return current; }
void ClearQueue() { queue.clear(); }
int QueueLength() { return int(queue.size()); }

}  // namespace pf::gui

namespace pf {

using namespace pf::gui;

// [SECTION] Waiting

int WaitEvent(int timeoutMs) {
    // No Qt loop ever runs at the top level, so objects Qt deletes "later" are deleted here,
    // where no Qt callback is on the stack.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    // Input that arrived during a SleepMs pause is held in Qt's xcb queue. Qt's glib dispatcher
    // reads that queue only on a wake-up of its own (new X events, posted events); a wake-up
    // now makes this one pass deliver the held input. The Unix dispatcher reads it every pass.
    QCoreApplication::eventDispatcher()->wakeUp();
    QCoreApplication::processEvents();   // pending Qt input becomes records, also for a 0-ms poll
    if (queue.empty() && timeoutMs != 0) {
        int limit = timeoutMs;
        const bool guarded = testMode && timeoutMs < 0;   // a test never waits for ever
        if (guarded) limit = maxWaitMs;
        QDeadlineTimer deadline = limit < 0 ? QDeadlineTimer(QDeadlineTimer::Forever)
                                            : QDeadlineTimer(limit, Qt::PreciseTimer);
        QTimer wake;   // makes the dispatcher return at the deadline
        if (limit >= 0) {
            wake.setSingleShot(true);
            wake.setTimerType(Qt::PreciseTimer);
            wake.start(limit);
        }
        QAbstractEventDispatcher* d = QCoreApplication::eventDispatcher();
        while (queue.empty() && !deadline.hasExpired())
            d->processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
        if (queue.empty() && guarded)
            Fail("WaitEvent(-1): no event within " + std::to_string(limit) + " ms");
    }
    if (queue.empty()) {
        current = Record();
        return EV_NONE;
    }
    current = queue.front();
    queue.pop_front();
    return current.code;
}

int EventWindow() { return current.window; }
int EventControl() { return current.code == EV_CONTROL ? current.control : 0; }
int EventSubtype() { return current.code == EV_CONTROL ? current.subtype : SUB_NONE; }
int EventItem() { return (current.code == EV_MENU || current.code == EV_TIMER) ? current.item : 0; }
int EventTimer() { return current.code == EV_TIMER ? current.item : 0; }
int EventMouseX() { return current.mouseX; }
int EventMouseY() { return current.mouseY; }
int EventWheelDelta() { return current.code == EV_CONTROL && current.subtype == SUB_WHEEL ? current.wheel : 0; }
int EventModifiers() { return current.modifiers; }

void SleepMs(int ms) {
    if (internal::TraceOn()) internal::Trace("sleep " + std::to_string(ms));
    double scaled = ms;
    if (testMode) scaled *= sleepScale;
    const int wait = int(scaled + 0.5);
    if (wait <= 0) return;
    // Only non-input work runs meanwhile: repaints, timer ticks (posted), window-manager
    // pings. Keyboard and mouse input stays in Qt's queue until the next WaitEvent.
    const QEventLoop::ProcessEventsFlags flags = QEventLoop::ExcludeUserInputEvents;
    QDeadlineTimer deadline(wait, Qt::PreciseTimer);
    QTimer wake;
    wake.setSingleShot(true);
    wake.setTimerType(Qt::PreciseTimer);
    wake.start(wait);
    QAbstractEventDispatcher* d = QCoreApplication::eventDispatcher();
    while (!deadline.hasExpired())
        d->processEvents(flags | QEventLoop::WaitForMoreEvents);
}

// [SECTION] Timers

void DisarmWindowTimer(int window, int timer) {
    WindowEntry* w = WindowAt(window);
    if (w) {
        auto it = w->timers.find(timer);
        if (it != w->timers.end()) {
            it->second->stop();
            delete it->second;
            w->timers.erase(it);
        }
    }
    DropRecords(window, EV_TIMER, timer);
}

void PostTimerTick(int window, int timer) {
    if (!WindowAt(window)) return;
    Record r;
    r.code = EV_TIMER; r.window = window; r.item = timer;
    Post(r);
}

void ArmWindowTimer(int window, int timer, int periodMs) {
    DisarmWindowTimer(window, timer);
    WindowEntry* w = WindowAt(window);
    if (!w || periodMs < 1) return;
    QTimer* t = new QTimer(w->widget);
    t->setTimerType(Qt::PreciseTimer);
    t->setInterval(periodMs);
    QObject::connect(t, &QTimer::timeout, [window, timer]() {
        Record r;
        r.code = EV_TIMER; r.window = window; r.item = timer;
        Post(r);
    });
    w->timers[timer] = t;
    t->start();   // first tick one period from now
}

// [SECTION] Shortcuts

void BindKey(int window, int keyCombo, int item) {
    WindowEntry* w = WindowAt(window);
    if (!w || (keyCombo & 0xFFFF) == KEY_NONE) return;   // key 0 never arrives
    w->keys[keyCombo] = item;
    w->textKeys.erase(keyCombo);
}

void BindTextKey(int window, int keyCombo, int item) {
    BindKey(window, keyCombo, item);
    WindowEntry* w = WindowAt(window);
    if (w && w->keys.count(keyCombo)) w->textKeys.insert(keyCombo);
}

void UnbindKey(int window, int keyCombo) {
    WindowEntry* w = WindowAt(window);
    if (!w) return;
    w->keys.erase(keyCombo);
    w->textKeys.erase(keyCombo);
}

}  // namespace pf
