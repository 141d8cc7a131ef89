// System window: editing the program options, the derived log time and size, the
// threshold-order warning, the window reset buttons; dispatches the firmware and EEPROM
// buttons to the link.
#pragma once

#include <cstdint>
#include <string>

namespace app {

// [SECTION] Procedures
void HandleSystemWindowEvents();     // the window's event procedure (current event fields)
void RefreshSystemWindowInfo();      // writes every option field and the two derived texts
void ValidateProgramOptions();       // reads, scales, clamps, stores and writes back every field
void ToggleBigDisplayOptions();      // full big-display redraw after a click on one of its boxes
void ResetWindowPositions();         // the eight position buttons (acts on the current control)

// [SECTION] Derived texts
// Maximum log time as "hh:ii:ss" (hours modulo 24): records x period in ms / 1000 whole seconds,
// computed in 64 bits (9,999,999 x 2000 ms does not fit 32 bits).
std::string MaxLogTimeText(int32_t records, int32_t loggerPeriodMs);
// Approximate log file size: records x 65 / 1000 whole kB, then " kB".
std::string LogFileSizeText(int32_t records);

}  // namespace app
