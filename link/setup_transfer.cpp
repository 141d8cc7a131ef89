// Setup transfer with the controller: "L" read, "S" write, "E" store, "X" erase.
// None of them acts while a firmware update runs: the port then carries the boot loader.
#include "link/setup_transfer.h"

#include "app/big_display.h"
#include "app/event_loop.h"
#include "app/globals.h"
#include "app/messages.h"
#include "editors/settings_window.h"
#include "forms/Einstellungendialog.h"
#include "forms/Hauptdialog.h"
#include "forms/systemdialog.h"
#include "link/link.h"
#include "link/protocol.h"
#include "link/setup_block.h"
#include "link/supervision.h"
#include "platform/pf.h"
#include "tools/learn_window.h"
#include "tools/test_window.h"

namespace orvlink {

namespace {

bool IdentifiedAndNotUpdating() { return isIdentified == 1 && isFirmwareUpdating == 0; }

int BytesWaiting() { return controllerSerialPort ? pf::SerialInputCount(controllerSerialPort) : 0; }

}  // namespace

// Reads the setup with "L". The first wait only counts (no echo): a short answer gets a
// question before the second wait, which checks the echo; only a complete, correctly
// echoed answer is unpacked.
void ReadSetupFromDevice() {
    if (!IdentifiedAndNotUpdating()) return;
    if (!WriteRequest('L')) return;
    WaitForAnswer(SETUP_ANSWER_BYTES, "");
    if (linkStatus == LINK_OK || linkStatus == LINK_TIMEOUT) {
        int waiting = BytesWaiting();
        if (waiting != SETUP_ANSWER_BYTES) {
            int answer = pf::AskMessage("Achtung!",
                                        "Datenpaket ggf. nicht kompatibel.\rNach dem Einlesen müssen alle "
                                        "Einstellungen kontrolliert werden.\r\rTrotzdem einlesen?",
                                        pf::BTN_YES_NO);
            if (answer != pf::ANS_YES) return;
            app::ShowMessage("eingelesene Setup-Daten aus ORV ggf. nicht kompatibel (" +
                             pf::FormatWhole(BytesWaiting()) + ")");
        }
    }
    WaitForAnswer(SETUP_ANSWER_BYTES, "l");
    if (linkStatus != LINK_OK) return;
    // At most 1000 bytes are stored (normally the 429 of the record); the record is the
    // first 429 of them.
    CopyWaitingInputToReceiveBuffer();
    DecodeSetupBlock(receiveBuffer);
    RefreshWindowsAfterNewSetup();
    app::ShowMessage("Daten von ORV gelesen");
    ShowLearningModeWarning();
}

void WriteSetupToDevice() {
    if (!IdentifiedAndNotUpdating()) return;
    uint8_t record[SETUP_BLOCK_BYTES];
    EncodeSetupBlock(record);
    if (!WriteSetupCommand(record)) return;
    app::ShowMessage("Daten an ORV geschrieben");
}

void StoreSetupInEeprom() {
    if (isPortOpen != 1 || isFirmwareUpdating != 0) return;
    WriteEepromCommand();
}

void ClearDeviceEeprom() {
    if (!IdentifiedAndNotUpdating()) return;
    if (pf::AskMessage("Achtung !", "EEPROM in der ORV wird gelöscht !", pf::BTN_YES_NO) != pf::ANS_YES) return;
    if (pf::ControlState(forms::autoReadSetupCheck) == 1) {
        pf::Text text = "Setup automatisch laden ist eingeschaltet.(siehe System)\rNach dem Löschen des EEPROM "
                        "wird die ORV einen Neustart ausführen\rund das gelöschte Setup in die " +
                        app::programName + " laden.";
        if (pf::AskMessage("Achtung !", text, pf::BTN_YES_NO) != pf::ANS_YES) return;
    }
    // The questions ran inside this procedure; a link change meanwhile is impossible (one
    // thread), but an update cannot have started either. The writer checks the gates again.
    if (!WriteEraseEepromCommand()) return;
    app::ShowMessage("EEPROM loeschen");
}

void RefreshWindowsAfterNewSetup() {
    editors::ShowSetupInSettingsWindow();   // also the limiter speed text and every option group
    pf::SetControlText(forms::limiterAngleText, pf::FormatWhole(limiterAngle));
    tools::RefreshTestWindowValues();
    tools::ShowFullLoadConsumption();
    tools::ShowLearningParameters();
    app::DrawBigDisplayStatic();
    app::RefreshAllMapEditors();
}

void ShowLearningModeWarning() {
    if (learningActive != 1) return;
    pf::AskMessage("Achtung!",
                   "\rDer Lern-Modus ist aktiv.\r\rDer Lern-Modus ist nicht für den Dauereinsatz vorgesehen.\r\r"
                   "Das EEPROM hat eine begrenzte Anzahl Schreibzyklen.\r",
                   pf::BTN_OK);
}

}  // namespace orvlink
