// The platform's one event queue, the current event, window timers, shortcuts and sleeping.
// Qt only runs inside WaitEvent, SleepMs and the modal boxes; every Qt callback the platform
// installs only appends records to the queue, so no program code ever runs inside Qt.
#pragma once

#include "platform/pf_types.h"

namespace pf {

enum EventCode {
    EV_NONE = 0, EV_MENU = 1, EV_CLOSE = 2, EV_CONTROL = 3, EV_REPAINT = 4, EV_MOVE = 5, EV_SIZE = 6,
    EV_ACTIVATE = 7, EV_DEACTIVATE = 8, EV_MINIMISE = 12, EV_MAXIMISE = 13, EV_RESTORE = 14,
    EV_TIMER = 15, EV_RIGHT_CLICK = 16, EV_LEFT_CLICK = 17, EV_LEFT_DOUBLE_CLICK = 18
};
enum EventSubtype {
    SUB_NONE = -1, SUB_LEFT_CLICK = 0, SUB_RIGHT_CLICK = 1, SUB_FOCUS = 256, SUB_LOST_FOCUS = 512,
    SUB_CHANGE = 768, SUB_WHEEL = 1024, SUB_STEP_UP = 1280, SUB_STEP_DOWN = 1281
};
enum AppMenuItem { MENU_APP_PREFERENCES = -2, MENU_APP_ABOUT = -3, MENU_APP_QUIT = -4 };
enum Modifier { MOD_SHIFT = 1, MOD_CONTROL = 2, MOD_ALT = 4 };

// [SECTION] Waiting and the current event
// timeoutMs -1: no limit; 0: poll (pending Qt input, also input held back during earlier
// SleepMs pauses, is still turned into records); n: at most n ms. Returns the EventCode of
// the record that becomes current, or EV_NONE (then every getter below reads as "none").
int  WaitEvent(int timeoutMs);
int  EventWindow();                  // 0 for application-menu events
int  EventControl();                 // EV_CONTROL only, else 0
int  EventSubtype();                 // EV_CONTROL only, else SUB_NONE
int  EventItem();                    // EV_MENU: item; EV_TIMER: timer number; else 0
int  EventTimer();                   // EV_TIMER: timer number; else 0
int  EventMouseX();                  // canvas events: x in canvas pixels at the time of the event
int  EventMouseY();                  // canvas events: y in canvas pixels
int  EventWheelDelta();              // SUB_WHEEL: +1 (away from the user) or -1, else 0
int  EventModifiers();               // MOD_* held when the event happened

// Blocks the program for ms milliseconds. Qt meanwhile does only non-input work (painting,
// window-manager pings, timer ticks become records); input stays queued in Qt until the next
// WaitEvent. No program code runs.
void SleepMs(int ms);

// [SECTION] Window timers (repeating, numbered per window)
void ArmWindowTimer(int window, int timer, int periodMs);   // replaces; periodMs < 1 arms nothing (old one removed)
void DisarmWindowTimer(int window, int timer);              // also removes its waiting ticks from the queue
// Queues one tick of the window's timer now, behind the records already waiting, as the timer
// itself would (at most one waiting tick per timer: one already waiting keeps its place). For
// a tick that fell due while its owner had the timer removed: it stays queued until it is
// read, however many records come before it. A timer armed anew with a short period instead
// would queue its tick behind them, and removing the timer after a wait that returned one of
// them would drop it again, on every pass while records keep coming.
void PostTimerTick(int window, int timer);

// [SECTION] Keyboard shortcuts
// Key codes are the program's numbers (0 = never; 187/189 = main-keyboard plus/minus keys).
enum Key {
    KEY_NONE = 0, KEY_RETURN = 13, KEY_ESCAPE = 27,
    KEY_LEFT = 37, KEY_UP = 38, KEY_RIGHT = 39, KEY_DOWN = 40,
    KEY_A = 65, KEY_B, KEY_C, KEY_D, KEY_E, KEY_F, KEY_G, KEY_H, KEY_I, KEY_J, KEY_K, KEY_L, KEY_M,
    KEY_N, KEY_O, KEY_P, KEY_Q, KEY_R, KEY_S, KEY_T, KEY_U, KEY_V, KEY_W, KEY_X, KEY_Y, KEY_Z = 90,
    KEY_ADD = 107, KEY_SUBTRACT = 109,
    KEY_F1 = 112, KEY_F2, KEY_F3, KEY_F4, KEY_F5, KEY_F6, KEY_F7, KEY_F8, KEY_F9, KEY_F10, KEY_F11,
    KEY_F12 = 123,
    KEY_OEM_PLUS = 187, KEY_OEM_MINUS = 189
};
constexpr int WITH_SHIFT = 1 << 16, WITH_CONTROL = 1 << 17, WITH_ALT = 1 << 18;   // "Option" = Alt

// A bound key arrives as EV_MENU of that window with the item, only while the window is
// active and no modal box is open; it reaches the table before any control (Return typed in
// an entry field is the shortcut). Keypad Enter counts as Return.
void BindKey(int window, int keyCombo, int item);   // keyCombo = Key | WITH_*; rebinding replaces the item
void UnbindKey(int window, int keyCombo);           // no-op when not bound
// As BindKey, but while an editable entry field of the window has the keyboard focus the key
// goes to that field instead (so "+" or an arrow typed into a text edits the text).
void BindTextKey(int window, int keyCombo, int item);

}  // namespace pf
