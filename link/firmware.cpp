// Firmware update through the boot loader.
//
// Index
//   [SECTION] State
//   [SECTION] Frames
//   [SECTION] Choosing the image
//   [SECTION] Start and cancel
//   [SECTION] Steps on the COM tick
#include "link/firmware.h"

#include "app/messages.h"
#include "forms/systemdialog.h"
#include "link/link.h"
#include "link/protocol.h"
#include "link/supervision.h"
#include "platform/pf.h"

namespace orvlink {

// [SECTION] State
std::string firmwareFolder, firmwareFileName;
int32_t firmwareTotalBlocks = 0, firmwareBlockCounter = 0;
std::vector<uint8_t> firmwareImage;

namespace {
// Block that an ACK asked for but that could not be sent yet (output still busy); retried on
// the next step, so the counter never runs ahead of what really went out. 0 = none.
int32_t pendingBlock = 0;
constexpr int kDrainWaitMs = 100;   // a frame needs ~25 ms on the wire at 57600 baud

int Port() { return controllerSerialPort; }

void SendByte(uint8_t b) { WriteBootLoaderBytes(&b, 1); }

// Reads and drops the bytes that are waiting now (at most that many: a peer that keeps
// sending cannot hold the step).
void DropWaitingInput() {
    int n = pf::SerialInputCount(Port());
    uint8_t b;
    while (n-- > 0 && pf::SerialRead(Port(), &b, 1) == 1) {
    }
}

void ShowBlockSent(int32_t block) {
    pf::SetControlState(forms::firmwareProgress, block);
    pf::SetControlText(forms::firmwareStatusText, "übertrage Datenblock " + pf::FormatWhole(block));
}

// Sends `block` as one frame. Left-over boot-loader input is dropped first (a doubled or stray
// answer must not trigger a second block later); a busy output queue is given a bounded time
// to drain. Returns true when the frame went out.
bool TrySendBlock(int32_t block) {
    if (block < 1 || isPortOpen != 1 || isFirmwareUpdating != 1) return false;
    DropWaitingInput();
    if (pf::SerialOutputCount(Port()) > 0 && !pf::SerialDrain(Port(), kDrainWaitMs)) return false;
    FirmwareFrame frame = BuildFirmwareFrame(firmwareImage, block);
    if (!WriteBootLoaderBytes(frame.data(), FIRMWARE_FRAME_SIZE)) return false;
    ShowBlockSent(block);
    return true;
}

// Sends block `block` and makes it the counter, or keeps it pending for the next step.
void SendBlockAsCounter(int32_t block) {
    if (TrySendBlock(block)) {
        firmwareBlockCounter = block;
        pendingBlock = 0;
    } else {
        pendingBlock = block;
    }
}

void EndUpdate() {
    isFirmwareUpdating = 0;
    firmwareTotalBlocks = 0;
    pendingBlock = 0;
    firmwareImage.clear();
    firmwareImage.shrink_to_fit();
    pf::SetControlText(forms::firmwareUpdateButton, "update ORV");
}

// Reads the whole image; false for a file that cannot be opened or read, or is empty.
bool ReadImage(const std::string& path, std::vector<uint8_t>* image) {
    image->clear();
    int f = pf::FileOpenRead(path);
    if (f == 0) return false;
    int64_t length = pf::FileLength(f);
    bool ok = length > 0 && length < (int64_t(1) << 30);
    if (ok) {
        image->resize(static_cast<size_t>(length));
        ok = pf::FileReadBytes(f, image->data(), static_cast<int>(length)) == static_cast<int>(length) &&
             !pf::FileFailed(f);
    }
    pf::FileClose(f);
    if (!ok) image->clear();
    return ok;
}
}  // namespace

// [SECTION] Frames
int32_t FirmwareBlockCount(int64_t imageBytes) {
    return static_cast<int32_t>(imageBytes / FIRMWARE_BLOCK_SIZE + 1);
}

FirmwareFrame BuildFirmwareFrame(const std::vector<uint8_t>& image, int32_t block) {
    FirmwareFrame f;
    const uint8_t n = static_cast<uint8_t>(block & 0xFF);
    f[0] = BL_SOH;
    f[1] = n;
    f[2] = static_cast<uint8_t>(n + 1);
    const int64_t start = int64_t(block - 1) * FIRMWARE_BLOCK_SIZE;
    for (int i = 0; i < FIRMWARE_BLOCK_SIZE; ++i) {
        const int64_t at = start + i;
        f[3 + i] = (at >= 0 && at < static_cast<int64_t>(image.size())) ? image[static_cast<size_t>(at)]
                                                                          : FIRMWARE_FILL;
    }
    uint8_t sum = 0;
    for (int i = 0; i < FIRMWARE_FRAME_SIZE - 1; ++i) sum = static_cast<uint8_t>(sum + f[i]);
    f[FIRMWARE_FRAME_SIZE - 1] = sum;
    return f;
}

// [SECTION] Choosing the image
void ChooseFirmwareFile() {
    pf::Text chosen = pf::AskOpenFile("ORV-firmware wählen", firmwareFolder + firmwareFileName,
                                      "ORV-fimware-Dateien|*.bin|Alle Dateien (*.*)|*.*", 0);
    if (chosen.empty()) return;
    if (pf::ExtensionOf(chosen) != "bin") {
        pf::SetControlText(forms::firmwareFileNameText, "Falscher Dateityp");
        return;
    }
    firmwareFolder = pf::FolderPart(chosen);
    firmwareFileName = pf::NamePart(chosen);
    pf::Text shown = firmwareFolder;
    if (pf::TextLength(shown) > 30) shown = pf::TextLeft(shown, 20) + " ... " + pf::TextRight(shown, 20);
    pf::SetControlText(forms::firmwarePathText, shown);
    pf::SetControlText(forms::firmwareFileNameText, firmwareFileName);
}

// [SECTION] Start and cancel
void StartOrCancelFirmwareUpdate() {
    pf::SetControlState(forms::firmwareProgress, 0);
    if (isFirmwareUpdating == 1) {
        EndUpdate();
        pf::SetControlText(forms::firmwareStatusText, "update abgebrochen!!!");
        app::ShowMessage("Update abgebrochen");
        return;
    }
    if ((firmwareFolder + firmwareFileName).empty()) {
        pf::AskMessage("firmweare update", "Firmwaredatei wählen !", pf::BTN_OK);
        return;
    }
    pf::AskMessage("ORV-firmware update",
                   "Setup aus der ORV gesichert?\rAktuelle firmware als Datei verfügbar?\r\r"
                   "EEPROM gelöscht (bei einigen firmware-updates erforderlich) ?\r\r"
                   "Motor im Stillstand?\rZündkerzenstecker gezogen?\rEinspritzpumpe ausser Funktion?",
                   pf::BTN_OK);
    // The image is read whole now: a file that changes or fails later cannot corrupt the
    // transfer. An empty image is refused like one that cannot be opened.
    if (!ReadImage(firmwareFolder + firmwareFileName, &firmwareImage)) {
        firmwareTotalBlocks = 0;
        pf::AskMessage("firmweare update", "Konnte firmare-Datei nicht öffnen :-(", pf::BTN_OK);
        app::ShowMessage("firmware-Datei konnte nicht geöffnet werden");
        return;
    }
    app::ShowMessage("firmware " + firmwareFileName + " gewählt");
    if (isPortOpen != 1) {
        firmwareImage.clear();
        pf::AskMessage("update", "com-port nicht verfügbar", pf::BTN_OK);
        app::ShowMessage("Update com-port nicht verfügbar");
        return;
    }
    isFirmwareUpdating = 1;
    pendingBlock = 0;
    pf::SetControlText(forms::firmwareUpdateButton, "Abbruch");
    app::ShowMessage("Update innitialisieren");
    if (isIdentified == 1) WriteBootLoaderStartCommand();   // "U", then 200 ms
    firmwareTotalBlocks = FirmwareBlockCount(static_cast<int64_t>(firmwareImage.size()));
    pf::SetControlRange(forms::firmwareProgress, 0, firmwareTotalBlocks);
    pf::SetControlText(forms::firmwareStatusText, "update wird gestartet ...");
    app::ShowMessage("Update ...");
    firmwareBlockCounter = 0;
}

// [SECTION] Steps on the COM tick
void SendFirmwareBlock() {
    if (firmwareBlockCounter < 1) return;
    SendBlockAsCounter(firmwareBlockCounter);
}

void StepFirmwareUpdate() {
    if (isFirmwareUpdating != 1) return;
    if (pendingBlock != 0) {
        SendBlockAsCounter(pendingBlock);
        return;
    }
    if (firmwareBlockCounter == 0) SendByte(BL_WAKE);
    if (isPortOpen != 1 || pf::SerialInputCount(Port()) <= 0) return;
    uint8_t answer = 0;
    if (pf::SerialRead(Port(), &answer, 1) != 1) return;
    switch (answer) {
    case BL_WAKE:
        // Only the answer to the wake-up byte: a late or stray 0x7B during the transfer would
        // rewind the counter to block 1 and stall the boot loader, which expects the next one.
        if (firmwareBlockCounter != 0) break;
        SendByte(BL_START);
        firmwareBlockCounter = 1;
        break;
    case BL_ACK:
        if (firmwareBlockCounter < firmwareTotalBlocks) {
            SendBlockAsCounter(firmwareBlockCounter + 1);
        } else {
            SendByte(BL_EOT);
            EndUpdate();
            pf::SleepMs(100);
            pf::SetControlText(forms::firmwareStatusText, "update erfolgreich beendet");
            pf::SetControlState(forms::firmwareProgress, 0);
            app::ShowMessage("update erfolgreich");
            DropWaitingInput();
            // The controller restarts with the new firmware. One that is back before the
            // next poll would answer it and keep the old identity on show, so the
            // identification is dropped here and the supervision identifies it anew.
            DropIdentification();
        }
        break;
    case BL_NAK:
        SendFirmwareBlock();
        break;
    default:
        break;
    }
}

}  // namespace orvlink
