// Learning window procedures (minimal form until the device tools are built).
#pragma once

namespace tools {

void HandleLearnWindowEvents();
void ShowLearningParameters();         // learning fields of the setup into the window

}  // namespace tools
