// Expert window form (minimal form until the device tools are built): the window with its
// scroll area, the trigger-wheel canvas and the texts the live poll writes.
#pragma once

namespace forms {

extern int expertWindow;               // window number
extern int expertScrollArea;           // inner size 950 x 535
extern int triggerWheelCanvas;         // trigger-wheel view
extern int resetClockDriftButton;      // "Reset Zeitstempel-Diff."

// Link timing
extern int deviceTimeText, deviceClockText, comFrequencyText, comFrequencyAverageText;
extern int clockDriftMsText, clockDriftPercentText;

// Frame "Kontrollwerte": one row per cylinder
extern int expertInjStartAngle1Text, expertInjStartAngle2Text, expertInjStartAngle3Text;
extern int expertInjTime1Text, expertInjTime2Text, expertInjTime3Text;
extern int expertInjShare1Text, expertInjShare2Text, expertInjShare3Text;
extern int expertChargeStart1Text, expertChargeStart2Text, expertChargeStart3Text;
extern int expertChargeAngle1Text, expertChargeAngle2Text, expertChargeAngle3Text;
extern int expertChargeTime1Text, expertChargeTime2Text, expertChargeTime3Text;
extern int expertChargeShare1Text, expertChargeShare2Text, expertChargeShare3Text;

// Single values
extern int expertAngleLimitText, expertDynAngle1Text, expertDynAngle2Text;
extern int expertAccelDiffText, expertAccelDiffRawText, expertAccelAngleText;
extern int expertSetRevolutionsText, expertControlValueText;

void OpenExpertWindow(int x, int y, int width, int height);

}  // namespace forms
