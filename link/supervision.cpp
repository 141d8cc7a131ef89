#include "link/supervision.h"

#include <algorithm>
#include <chrono>

#include "app/globals.h"
#include "app/messages.h"
#include "app/settings.h"
#include "app/shutdown.h"
#include "forms/Hauptdialog.h"
#include "forms/Testdialog.h"
#include "forms/systemdialog.h"
#include "link/link.h"
#include "link/protocol.h"
#include "link/setup_transfer.h"
#include "platform/pf.h"

namespace orvlink {

int64_t wireWaitTotalNs = 0;

namespace {

// Reads and drops the bytes that wait now (not those that arrive meanwhile).
void DrainWaitingInput() {
    int rest = pf::SerialInputCount(controllerSerialPort);
    uint8_t sink[256];
    while (rest > 0) {
        int got = pf::SerialRead(controllerSerialPort, sink, rest < 256 ? rest : 256);
        if (got <= 0) break;
        rest -= got;
    }
}


void ClosePort() {
    if (controllerSerialPort != 0) pf::SerialClose(controllerSerialPort);
    controllerSerialPort = 0;
}

bool InList(const pf::Text& path) {
    int n = pf::ListCount(forms::comPortCombo);
    for (int i = 0; i < n; ++i)
        if (pf::ListItemText(forms::comPortCombo, i) == path) return true;
    return false;
}

int IndexInList(const pf::Text& path) {
    int n = pf::ListCount(forms::comPortCombo);
    for (int i = 0; i < n; ++i)
        if (pf::ListItemText(forms::comPortCombo, i) == path) return i;
    return -1;
}

bool IsOpenLinkPath(const pf::Text& path) {
    return isPortOpen == 1 && controllerSerialPort != 0 && pf::SerialPathOf(controllerSerialPort) == path;
}

// [SECTION] Identification
void Identify() {
    DrainWaitingInput();
    if (!WriteRequest('I')) return;
    WaitForAnswer(IDENT_ANSWER_BYTES, "i");
    if (linkStatus != LINK_OK) return;
    uint8_t data[IDENT_ANSWER_BYTES - 1];
    ReadAnswerBytes(data, IDENT_ANSWER_BYTES - 1);
    IdentificationAnswer a = DecodeIdentification(data);
    orvDeviceType = a.deviceType;
    orvHardwareVersion = a.hardwareVersion;
    orvSoftwareVersion = a.softwareVersion;
    orvBootLoaderVersion = a.bootLoaderVersion;
    orvRestartCount = a.restartCount;
    ShowIdentity();
    app::ShowMessage("von ORV gelesen:");
    app::ShowMessage("- Gerät: " + orvDeviceType);
    app::ShowMessage("- HW:    " + orvHardwareVersion);
    app::ShowMessage("- SW:    " + orvSoftwareVersion);
    app::ShowMessage("- BL:    " + orvBootLoaderVersion);
    app::ShowMessage("ORV wurde identifiziert");
    isIdentified = 1;
    if (pf::ControlState(forms::autoReadSetupCheck) == 1) ReadSetupFromDevice();
}

}  // namespace

// [SECTION] Answer wait
void WaitForAnswer(int count, const pf::Text& echo) {
    const auto begun = std::chrono::steady_clock::now();
    int64_t deadline = pf::TickMs() + ANSWER_WAIT_MS;
    linkStatus = LINK_OK;
    bool over = false;
    int64_t awakeSinceUs = -1;   // when the count first came within ANSWER_AWAKE_LAST_BYTES
    bool firstPass = true;
    while (!over) {
        if (pf::TickMs() > deadline) {
            linkStatus = LINK_TIMEOUT;
            over = true;
            app::ShowMessage("Antwort dauert zu lange (" + echo + ")");
        }
        const int waiting = pf::SerialInputCount(controllerSerialPort);
        if (waiting == count) {
            over = true;
            if (!echo.empty()) {
                uint8_t b = 0;
                pf::SerialRead(controllerSerialPort, &b, 1);
                if (b != uint8_t(echo[0])) {
                    linkStatus = LINK_WRONG_ANSWER;
                    isIdentified = 0;
                    app::ShowMessage("unbekannte Antwort (" + echo + ")");
                }
            }
        }
        if (over) break;
        // The count only grows while bytes arrive, and only reaching count or passing the
        // deadline ends the wait: sleeping until either one sees what spinning would see.
        // The last bytes are awaited awake, for a bounded time, because a thread woken on a
        // busy machine may take longer than a byte's wire time to run again.
        const int64_t nowUs = pf::TickUs();
        const int untilTimeoutUs = int(std::max<int64_t>((deadline + 1) * 1000 - nowUs, 1));
        if (waiting > count) {
            pf::SerialPause(std::min(untilTimeoutUs, 1000));  // surplus bytes: only the deadline is left
        } else if (firstPass && waiting == 0 && count - 1 > ANSWER_AWAKE_LAST_BYTES) {
            // Right after the request no byte of the answer is here: at 57600 baud its bytes
            // cannot all arrive sooner than their wire time, so sleep through all but the last
            // two of them without watching (a poll() would wake for every byte).
            pf::SerialPause(std::min(untilTimeoutUs, (count - 1 - ANSWER_AWAKE_LAST_BYTES) * WIRE_BYTE_US));
        } else if (count - waiting > ANSWER_AWAKE_LAST_BYTES) {
            pf::SerialWaitForInput(controllerSerialPort, count - ANSWER_AWAKE_LAST_BYTES, untilTimeoutUs);
        } else {
            if (awakeSinceUs < 0) awakeSinceUs = nowUs;
            if (nowUs - awakeSinceUs > ANSWER_AWAKE_LIMIT_US)
                pf::SerialWaitForInput(controllerSerialPort, count, untilTimeoutUs);  // a short answer
            else
                pf::SerialPause(0);  // awake, but ready threads (the port's driver) may run first
        }
        firstPass = false;
    }
    wireWaitTotalNs += std::chrono::duration_cast<std::chrono::nanoseconds>(
                             std::chrono::steady_clock::now() - begun).count();
}

// [SECTION] Identity display
void ShowIdentity() {
    pf::SetControlText(forms::testDeviceTypeText, orvDeviceType);
    pf::SetControlText(forms::testDeviceRestartsText, pf::FormatWhole(orvRestartCount));
    pf::SetControlText(forms::testDeviceHwText, orvHardwareVersion);
    pf::SetControlText(forms::testDeviceSwText, orvSoftwareVersion);
    pf::SetControlText(forms::testDeviceBlText, orvBootLoaderVersion);
    pf::SetControlText(forms::deviceHwText, orvHardwareVersion);
    pf::SetControlText(forms::deviceSwText, orvSoftwareVersion);
}

void ClearIdentity() {
    orvDeviceType.clear();
    orvHardwareVersion.clear();
    orvSoftwareVersion.clear();
    orvBootLoaderVersion.clear();
    orvRestartCount = 0;
}

void DropIdentification() {
    isIdentified = 0;
    ClearIdentity();
    ShowIdentity();
}

// [SECTION] Supervision
void SuperviseSerialLink() {
    // 1. Port switch by the "COM" box.
    int ticked = pf::ControlState(forms::comCheck) == 1 ? 1 : 0;
    if (ticked != lastComCheckState) {
        comPortPath = pf::ControlText(forms::comPortCombo);
        if (ticked == 1) {
            lastComCheckState = 1;
            if (isPortOpen == 0) {
                int port = comPortPath.empty() ? 0 : pf::SerialOpen(comPortPath, pf::SerialSettings{});
                if (port != 0) {
                    controllerSerialPort = port;
                    app::ShowMessage(comPortPath + " ist ein");
                    isPortOpen = 1;
                } else {
                    linkStatus = LINK_PORT_NOT_AVAILABLE;
                }
            }
        } else {
            lastComCheckState = 0;
            isPortOpen = 0;
            ClosePort();
            app::ShowMessage("COM aus");
            DropIdentification();
        }
    }

    // 2. Identification.
    if (isPortOpen == 1 && isFirmwareUpdating == 0 && isIdentified == 0) Identify();

    // 3. Status left by the last answer wait or the port open.
    switch (linkStatus) {
    case LINK_PORT_NOT_AVAILABLE:
        ClosePort();
        lastComCheckState = 0;
        pf::SetControlState(forms::comCheck, 0);
        linkStatus = LINK_OK;
        isPortOpen = 0;
        isIdentified = 0;
        app::ShowMessage("COM Fehler - Port nicht verfügbar");
        break;
    case LINK_WRONG_ANSWER:
        linkStatus = LINK_OK;
        DropIdentification();
        app::ShowMessage("Protokollfehler");
        break;
    case LINK_TIMEOUT:
        linkStatus = LINK_OK;
        DropIdentification();
        app::ShowMessage("COM Fehler - timeout");
        break;
    default:
        break;
    }

    // 4. Quit question (asks only while quitState is 1).
    if (app::quitState == 1) app::AskQuitQuestion();
}

// [SECTION] Port list
void ListSerialPorts() {
    pf::ClearList(forms::comPortCombo);
    for (const pf::Text& path : pf::SerialCandidatePaths()) {
        if (InList(path)) continue;
        // The open link's port is listed as it is: probing it would disturb the live link.
        if (IsOpenLinkPath(path) || pf::SerialIsTerminal(path)) pf::AddListItem(forms::comPortCombo, path);
    }
    if (isPortOpen == 1 && controllerSerialPort != 0) {
        pf::Text open = pf::SerialPathOf(controllerSerialPort);
        if (!InList(open)) pf::AddListItem(forms::comPortCombo, open);
    }
    pf::SetControlState(forms::comPortCombo, pf::ListCount(forms::comPortCombo) > 0 ? 0 : -1);
    // A port the settings file names (e.g. a /dev/serial/by-id link) stays listed and selected.
    if (!app::storedComPortPath.empty() && !InList(app::storedComPortPath)) SelectPortInList(app::storedComPortPath);
}

bool SelectPortInList(const pf::Text& path) {
    if (path.empty()) return false;
    int i = IndexInList(path);
    if (i < 0) {
        if (!IsOpenLinkPath(path) && !pf::SerialIsTerminal(path)) return false;
        pf::AddListItem(forms::comPortCombo, path);
        i = pf::ListCount(forms::comPortCombo) - 1;
    }
    pf::SetControlState(forms::comPortCombo, i);
    return true;
}

}  // namespace orvlink
