// Expert window form: the frame "Kontrollwerte" with the per-cylinder table and the single
// values, the link-timing rows, the frame "Schaltwinkel SET" with the trigger-wheel canvas and
// its thirteen overlay boxes, and "Kontrollwert:" with the unassigned button. Every value text
// starts empty; the window has no entry fields.
#pragma once

namespace forms {

extern int expertWindow;               // window number
extern int expertScrollArea;           // inner size 950 x 535
extern int triggerWheelCanvas;         // trigger-wheel view, 400 x 395
extern int resetClockDriftButton;      // "Reset Zeitstempel-Diff."
extern int unassignedExpertButton;     // "Button unbelegt", no action

// Frame "Schaltwinkel SET": overlay boxes (created unticked) and the gap overlay's two texts
extern int wheelInjection1Check, wheelInjection2Check, wheelInjection3Check;   // "EV1".."EV3"
extern int wheelCharge1Check, wheelCharge2Check, wheelCharge3Check;            // "Zt1".."Zt3"
extern int wheelSensorCheck, wheelTeethCheck, wheelAccelCheck;                 // "Sensorpos.", "Triggerrad", "Beschl.Korr."
extern int wheelTachoPulsesCheck, wheelDynFactor1Check, wheelDynFactor2Check;  // "Drehzahlimp.", "Dyn.Fakt. 1", "Dyn.Fakt. 2"
extern int wheelGapCheck;                                                      // "Zahnlücke"
extern int gapTimeText, toothTimeText;                                         // after "Zahnlücke:", "Zahnbreite:"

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
