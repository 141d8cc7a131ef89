// Process start and the application as a whole (Qt half).
// The program directory, the working directory, EndProcess and the fault handler are in
// pf_system.h / pf_fault.h (no Qt); they are included here so one include covers the process.
#pragma once

#include "platform/pf_types.h"
#include "platform/pf_system.h"
#include "platform/pf_fault.h"

namespace pf {

// First call in main(): QApplication with argv = {"ORVstudio"} only (the program takes no
// arguments, so Qt parses none), setlocale(LC_NUMERIC, "C") after it, quit-on-last-window
// off, session-end requests refused and reported as menu item MENU_APP_QUIT of window 0.
// On a Wayland session with QT_QPA_PLATFORM unset the xcb platform (XWayland) is chosen,
// because Wayland ignores window positions.
void InitPlatform();

// Raises the active (or first shown) platform window and gives it the keyboard focus.
void BringApplicationToFront();

}  // namespace pf
