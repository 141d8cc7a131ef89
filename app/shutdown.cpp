/*
 * Ends the program on one of two paths that meet in RunGuarded. The orderly path starts when
 * AskQuitQuestion moves quitState from 1 to 2; ShutDown then saves the settings, logs the farewell
 * and closes the port, in that order. An exception on the way leaves the rest undone and goes to
 * ErrorHandler, which does not return.
 */
#include "app/shutdown.h"

#include <exception>

#include "app/globals.h"
#include "app/messages.h"
#include "app/settings.h"
#include "link/link.h"
#include "platform/pf.h"

namespace app {

namespace {
const pf::Text kQuitTitle = "Beenden?";
const pf::Text kQuitQuestion = "Ist das Setup gespeichert?\rIst das Setup in der ORV im EEPROM?\r\rJetzt beenden?";
const pf::Text kUncaughtDescription = "Abort signal";
}  // namespace

void AskQuitQuestion() {
    if (quitState != 1) return;
    int answer = pf::AskMessage(kQuitTitle, kQuitQuestion, pf::BTN_YES_NO);
    // An answer other than Yes puts quitState back to 0, so the question stays away until
    // something sets it to 1 again.
    quitState = answer == pf::ANS_YES ? 2 : 0;
}

void ShutDown() {
    // A runtime error while the settings are written still ends through the error handler.
    RunGuarded([] {
        SaveProgramSettings();
        ShowMessage(pf::FAULT_FAREWELL);
        if (orvlink::controllerSerialPort != 0) {
            pf::SerialClose(orvlink::controllerSerialPort);
            // Handle and flag are cleared together, so later tests of either one see no open port.
            orvlink::controllerSerialPort = 0;
            orvlink::isPortOpen = 0;
        }
    });
}

void InstallErrorHandler() {
    pf::SetFaultProgramName(programName);
    pf::SetFaultLog(pf::ProgramDirectory() + messageLogName, false);
    pf::InstallFaultHandler(nullptr);
}

pf::Text OopsBoxText(const pf::Text& description, int line) {
    return pf::FaultBoxText(programName, description, line);
}

pf::Text ErrorLogText(const pf::Text& description, int line) { return pf::FaultErrorMessage(description, line); }

void ErrorHandler(const pf::Text& description, int line) {
    pf::AskMessage(pf::FAULT_BOX_TITLE, OopsBoxText(description, line), pf::BTN_OK);
    ShowMessage(ErrorLogText(description, line));
    ShowMessage(pf::FAULT_FAREWELL);
    pf::EndProcess(1);                       // at once: no settings file, the port closes with the process
}

// body is a plain function pointer: a lambda passed here must capture nothing and work on globals,
// as the one in ShutDown does.
void RunGuarded(void (*body)()) {
    int line = 0;
    try {
        body();
        return;
    } catch (const InternalError& error) {
        line = error.line;
    } catch (...) {
        line = pf::LastBreadcrumb();
    }
    ErrorHandler(kUncaughtDescription, line);
}

}  // namespace app
