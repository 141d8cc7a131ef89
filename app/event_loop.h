// Start-up and the one event loop: StartUp prepares the process, creates the ten windows,
// runs the initialisers, shows the start logo and the main window; MainEventLoop then waits
// for one event per pass, runs the timer jobs on timer events or hands the event to its
// window's procedure, and redraws the maps and curves that follow the live point. The COM
// timer (timer 1) exists only while the loop waits, but its period runs on from one COM tick
// to the next whatever other events come meanwhile.
#pragma once

#include <cstdint>

namespace app {

// [SECTION] Start-up (in this order)
void StartUp();                  // steps 1-8: platform, error handler, globals, windows, screen check,
                                 // initialisers, start logo, main window; then the caller runs the loop
void InitGlobals();              // starting values, shared arrays, colours, the control font
void OpenAllWindows();           // the ten windows hidden in registry order, bounds, shortcuts, titles
void GetWindowBackgroundColour();  // canvasBackgroundColour from the desktop, RGB(232,232,232) without one
void CheckScreenSize();          // "Achtung" box when the desktop is smaller than the largest window
void RunInitialisers();          // every subsystem's initialiser in its fixed order
void ShowStartLogo();            // logo, optional "orv.wav", progress bar for startLogoMs
void ShowMainWindow();           // closes the logo, shows the main window, waits for its first tick

extern int32_t largestWindowWidth;    // largest design width among the ten windows (950)
extern int32_t largestWindowHeight;   // largest design height (780)

// [SECTION] The loop
void MainEventLoop();            // RunEventLoopPass until quitState is 2; runtime errors end in the error handler
void RunEventLoopPass();         // one pass: wait, timer jobs or dispatch, redraw
void WaitNextEvent();            // arm timer 1 for the rest of the COM period (or queue its overdue
                                 // tick), wait, disarm, store the event fields
void RunTimerJobs();             // lamps, big display, trigger wheel, log sample, countdown, poll or firmware, supervision
void DispatchWindowEvent();      // the event procedure of currentEventWindow
void RedrawMapsAndCurves();      // the map and curve canvases that follow the live point or the event
void RefreshAllMapEditors();     // all four map and curve canvases, unconditionally
void DrawStatusLamp();           // connection lamp of the main window
void DrawLoggerLamp();           // recording lamp of the logger; clears the trigger check while not identified
void UpdatePowerRunCountdown();  // remaining time of a recording power run; ends it at its limit

// COM period actually armed: comTimerMs, but never below 1 ms (a period below 1 would arm
// nothing and the program could never tick again, so never quit).
int EffectiveComPeriodMs();

}  // namespace app
