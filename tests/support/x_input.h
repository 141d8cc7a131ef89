// Real X input for tests: a private Xvfb for the test process, and clicks and keys made with
// the XTest extension (by xdotool), so they travel the X server, Qt's xcb plugin and its event
// dispatcher as a user's do. The executables of tests/<room>/*_xtest.cpp use it with the main
// of x_main.cpp, which starts the server before the platform.
#pragma once

#include <string>

namespace realx {

// [SECTION] The X server
// Starts Xvfb on a display it picks itself (the first free one), waits until it accepts
// clients and points DISPLAY at it. False with LastError() when it cannot.
bool StartServer(int width, int height);
void StopServer();                               // by its pid; nothing when none runs
std::string LastError();

// [SECTION] Input
// Each send starts one xdotool process and returns at once; afterMs is waited by that process
// first, so the input arrives while the test's own code runs. WaitSent waits for all of them.
// Positions are window-relative: the control's centre (or x, y in the control), translated by
// the X server from the control's top-level window.
void ClickControl(int control, int afterMs = 0, int x = -1, int y = -1);
// Keys by their X keysym names, blank-separated and 5 ms apart ("Escape", "Return",
// "KP_Add KP_Add"), to the window that has the X input focus.
void PressKey(const std::string& keysyms, int afterMs = 0);
// Types ASCII letters, digits, blanks and ".,-" as keys, as PressKey does.
void TypeText(const std::string& text, int afterMs = 0);
// Holds one key down for holdMs and lets it go; meanwhile the X server repeats it as it does
// a user's held key (its own autorepeat delay and rate, 660 ms and 25 a second by default).
void HoldKey(const std::string& keysym, int holdMs, int afterMs = 0);
bool WaitSent(int timeoutMs = 15000);            // false when a send failed or did not end in time

// Shows and activates the window and waits until it has the X input focus and Qt reports it
// active, the records this caused read and dropped. False after timeoutMs.
bool ActivateForInput(int window, int timeoutMs = 3000);

}  // namespace realx
