// Fatal signals: SIGILL SIGTRAP SIGABRT SIGFPE SIGBUS SIGSEGV SIGSYS.
//
// The handler runs in signal context and therefore shows no GUI itself. In this order it
//  1. records the description and resolves the source line of the faulting statement (from
//     the debug line tables, in a short-lived child process, bounded; the last breadcrumb
//     line when no line can be found);
//  2. writes to stderr:     "<program>: *** ERROR: <description> (Zeile <line> )"
//  3. when the message log is on, appends with plain open/write/close, each line on disk
//     before the next:       "<yyyy.mm.dd hh:ii:ss> : *** ERROR: <description> (Zeile <line> )"
//                            "<yyyy.mm.dd hh:ii:ss> : ORV beenden ... Tschuess..."
//     (local time; the zone offset is the one last seen by NowLocal or SetFaultLog);
//  4. when the box is on, starts the helper "orv-oops" beside the executable with the title
//     "Oops..." and the text FaultBoxText(programName, description, line) and waits for it
//     to end (at most 10 minutes);
//  5. calls the program's handler, if one was given: it runs in signal context and must use
//     async-signal-safe calls only (write, _exit);
//  6. ends the process with _exit(1). The settings file is never written on this path.
// A second fault while the handler runs ends the process at once with _exit(1).
//
// Descriptions: "Illegal instruction", "Trace trap", "Abort signal", "Floating-point exception",
// "BUS Error", "Segmentation violation", "Bad system call", "Unknown error code".
#pragma once

#include <cstdint>

#include "platform/pf_types.h"

namespace pf {

using FaultHandler = void (*)();

// [SECTION] set-up (call before any fault; every call may be repeated)
void InstallFaultHandler(FaultHandler handler);       // handler may be nullptr
void SetFaultLog(const Text& logPath, bool enabled);  // the message log file and whether logging is on
void SetFaultProgramName(const Text& programName);    // for the stderr line and the box text ("ORVstudio" default)
void SetFaultBoxEnabled(bool enabled);                // default true; tests switch the box off
void SetFaultHelperPath(const Text& path);            // default ExecutableDirectory() + "orv-oops"

// [SECTION] breadcrumbs: the line reported when the debug information gives none
void RecordBreadcrumb(int line);
#define PF_BREADCRUMB() ::pf::RecordBreadcrumb(__LINE__)
int  LastBreadcrumb();

// [SECTION] the fault
Text FaultDescription();               // of the fault being handled; "" before any
int  FaultLine();                      // its source line; 0 when neither debug info nor a breadcrumb gave one
Text FaultDescriptionOf(int signal);   // table above
int  SourceLineOf(uintptr_t address);  // line of the code at address in this process (libdw), 0 when unknown

// [SECTION] texts, shared with the program's own error path (uncaught exceptions in the loop)
constexpr const char* FAULT_BOX_TITLE = "Oops...";
constexpr const char* FAULT_FAREWELL  = "ORV beenden ... Tschuess...";
Text FaultErrorMessage(const Text& description, int line);   // "*** ERROR: " + d + " (Zeile " + n + " )"
Text FaultBoxText(const Text& programName, const Text& description, int line);
        // "Der folgende Fehler trat auf: \r\r" + d + "\rin Zeile " + n + "\r\r" + program + " wird jetzt unplanmäßig beendet."

}  // namespace pf
