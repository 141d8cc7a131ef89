// The two ends of the program: the orderly ShutDown after a confirmed quit question, and the
// error handler for runtime errors and fatal faults (box "Oops...", two log lines, immediate
// end without writing the settings file).
#pragma once

#include <stdexcept>

#include "platform/pf_types.h"

namespace app {

// Step 4 of the link supervision: with quitState 1 asks "Beenden?"; Yes sets quitState 2,
// No sets it 0. Nothing happens in any other state.
void AskQuitQuestion();

// Orderly end: settings file, "ORV beenden ... Tschuess...", serial port closed.
void ShutDown();

// Installs the fatal-fault handling (signals) with the program's texts; StartUp step 2.
void InstallErrorHandler();

// Runtime error caught in the loop or in start-up: the "Oops..." box with the description
// and line, "*** ERROR: <description> (Zeile <line> )", "ORV beenden ... Tschuess...", then
// the process ends at once with status 1. Never returns.
[[noreturn]] void ErrorHandler(const pf::Text& description, int line);

// Runs body; a C++ exception escaping it (a failed ORV_CHECK, std::bad_alloc, ...) ends the
// program through ErrorHandler with "Abort signal" - what the uncaught exception would have
// caused - and the line of the check, or else the last recorded breadcrumb.
void RunGuarded(void (*body)());

// Text of the "Oops..." box and of the log line, for a description and a line number.
pf::Text OopsBoxText(const pf::Text& description, int line);
pf::Text ErrorLogText(const pf::Text& description, int line);

// A failed internal check of the program: carries the source line of the check.
struct InternalError : std::runtime_error {
    int line;                                // source line of the failed check
    InternalError(const char* what, int sourceLine) : std::runtime_error(what), line(sourceLine) {}
};

}  // namespace app

// Internal consistency check: a failure ends the program through the error handler.
#define ORV_CHECK(condition) \
    do { if (!(condition)) throw ::app::InternalError(#condition, __LINE__); } while (0)
