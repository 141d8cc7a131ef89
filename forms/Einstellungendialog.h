// Settings window form (minimal form until the setup editors are built): the window with its
// scroll area and the controls that other subsystems write or read.
#pragma once

namespace forms {

extern int settingsWindow;             // window number
extern int settingsScrollArea;         // inner size 750 x 720

extern int coilChargeTimeField;        // "Spulenladezeit [µs]:", digits only
extern int coilOption, externalDriverOption;          // coil type group
extern int fallingEdgeOption, risingEdgeOption;       // sensor edge group
extern int sensorBeforeTdcField;       // "Sensor v. OT [°KW]:"
extern int engineTempVoltsText, airTempVoltsText, throttleVoltsText;   // sensor read-outs after "Messwert:", V
extern int injectorBalance1Text, injectorBalance2Text, injectorBalance3Text;
extern int injectorSwitchTime1Field, injectorSwitchTime2Field, injectorSwitchTime3Field;

void OpenSettingsWindow(int x, int y, int width, int height);

}  // namespace forms
