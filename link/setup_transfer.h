// Setup transfer with the controller: read the setup ("L"), send it ("S"), have the
// controller store it in its EEPROM ("E") or erase its EEPROM ("X"). Each runs to completion
// inside the calling event procedure; none acts while a firmware update runs.
#pragma once

namespace orvlink {

// [SECTION] Requests
void ReadSetupFromDevice();   // "->PC" and after an identification with auto-read: "L", 430 bytes, refresh
void WriteSetupToDevice();    // "->ORV": "S", 10 ms, the 429 record bytes; nothing is awaited
void StoreSetupInEeprom();    // "->EEPROM": while the port is open, "E" and 20 ms; nothing else
void ClearDeviceEeprom();     // "EEPROM löschen": one or two questions, then "X", 20 ms, the byte 3

// [SECTION] After a new setup (read or loaded)
// The refresh chain: settings window (with its option groups and the limiter speed), the
// limiter angle, test window, full-load consumption, learning window, big display, maps and
// curves.
void RefreshWindowsAfterNewSetup();
void ShowLearningModeWarning();   // the "Achtung!" box, only while learningActive is 1

}  // namespace orvlink
