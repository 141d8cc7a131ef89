// Top-level windows by number. Created hidden unless asked otherwise; never destroyed except
// on request. Program-made geometry and state changes do produce window events (size,
// maximise, ...), as a user's would.
#pragma once

#include "platform/pf_types.h"

namespace pf {

enum WindowFlag {
    WF_CLOSE = 1, WF_MINIMISE = 2, WF_MAXIMISE = 4, WF_RESIZE = 8, WF_TITLE_ONLY = 16,
    WF_HIDDEN = 32, WF_CENTRED = 64,
    // A click on a push button, check box or option of the window takes the keyboard focus, so
    // the entry field it leaves reports its loss of focus before the click. Without it those
    // controls take the focus by Tab only and a click leaves it where it is.
    WF_CLICK_FOCUS = 128
};
enum WindowState { WS_NORMAL = 0, WS_MAXIMISED = 1, WS_MINIMISED = 2 };

struct ScreenArea { int x, y, width, height; };   // in the screen pixels of window positions

int  NewWindow(int x, int y, int width, int height, const Text& title, int flags);   // width/height = content size
void DestroyWindow(int window);                   // also drops its timers, shortcuts and queued events
void ShowWindow(int window);
void HideWindow(int window);
bool IsWindowShown(int window);
void CentreWindow(int window);                    // on the primary screen; also for hidden windows
void ActivateWindow(int window);                  // raise + make active (shows it if hidden)
void SetWindowOnTop(int window, bool onTop);     // a shown window stays shown, with the same native window
void SetWindowTitle(int window, const Text& title);
Text WindowTitle(int window);
void SetWindowName(int window, const Text& name); // Qt object name, for tests and tools
void SetWindowBounds(int window, int minWidth, int minHeight, int maxWidth, int maxHeight);   // content size; KEEP allowed
void SetWindowGeometry(int window, int x, int y, int width, int height);                     // frame position, content size; KEEP allowed
int  WindowX(int window);                         // frame left, screen pixels
int  WindowY(int window);                         // frame top, screen pixels
int  WindowWidth(int window);                     // content width
int  WindowHeight(int window);                    // content height
void SetWindowState(int window, int state);       // WS_*; maximising posts EV_MAXIMISE, also for a hidden window
int  WindowState(int window);
int  DesktopWidth();                              // primary screen, full geometry
int  DesktopHeight();
ScreenArea DesktopAvailableArea();                // the virtual desktop of all screens less panels and docks
bool DesktopWindowColour(Colour* colour);         // false when the desktop offers none (caller uses RGB 232,232,232)

}  // namespace pf
