// Minimal form until the setup editors are built.
#include "forms/Einstellungendialog.h"
#include "forms/form_controls.h"

#include "platform/pf.h"

namespace forms {

int settingsWindow = 0;
int settingsScrollArea = 0;
int coilChargeTimeField = 0;
int coilOption = 0, externalDriverOption = 0;
int fallingEdgeOption = 0, risingEdgeOption = 0;
int sensorBeforeTdcField = 0;
int engineTempVoltsText = 0, airTempVoltsText = 0, throttleVoltsText = 0;
int injectorBalance1Text = 0, injectorBalance2Text = 0, injectorBalance3Text = 0;
int injectorSwitchTime1Field = 0, injectorSwitchTime2Field = 0, injectorSwitchTime3Field = 0;

void OpenSettingsWindow(int x, int y, int width, int height) {
    settingsWindow = pf::NewWindow(x, y, width, height, "Einstellungen",
                                   pf::WF_CLOSE | pf::WF_MINIMISE | pf::WF_RESIZE | pf::WF_HIDDEN | pf::WF_CENTRED);
    pf::SetWindowName(settingsWindow, "settingsWindow");
    pf::BeginControls(settingsWindow);
    settingsScrollArea = Named(pf::NewScrollArea(0, 0, width, height, width, height, 1, pf::AF_NO_BORDER),
                               "settingsScrollArea");
    pf::EndControls();
    pf::BeginControls(settingsScrollArea);

    pf::NewFrame(10, 10, 360, 100, "Zündung");
    pf::NewText(20, 35, 150, 20, "Spulenladezeit [µs]:", 0);
    coilChargeTimeField = Named(pf::NewEntry(180, 32, 80, 20, "", pf::EF_DIGITS_ONLY), "coilChargeTimeField");
    coilOption = Named(pf::NewOption(20, 60, 100, 20, "Spule"), "coilOption");
    externalDriverOption = Named(pf::NewOption(130, 60, 120, 20, "ext. Treiber"), "externalDriverOption");

    pf::NewFrame(380, 10, 360, 100, "Sensor");
    pf::NewText(390, 35, 150, 20, "Sensor v. OT [°KW]:", 0);
    sensorBeforeTdcField = Named(pf::NewEntry(550, 32, 80, 20, "", pf::EF_DIGITS_ONLY), "sensorBeforeTdcField");
    fallingEdgeOption = Named(pf::NewOption(390, 60, 100, 20, "fallend"), "fallingEdgeOption");
    risingEdgeOption = Named(pf::NewOption(500, 60, 100, 20, "steigend"), "risingEdgeOption");

    pf::NewFrame(10, 120, 730, 100, "Sensoren");
    const char* sensorNames[3] = {"Motorttemperatur-Sensor:", "Ansaugluft-Sensor:", "Drosselklappen-Sensor:"};
    int* sensorTexts[3] = {&engineTempVoltsText, &airTempVoltsText, &throttleVoltsText};
    const char* sensorTextNames[3] = {"engineTempVoltsText", "airTempVoltsText", "throttleVoltsText"};
    for (int i = 0; i < 3; ++i) {
        pf::NewText(20, 140 + 25 * i, 200, 20, sensorNames[i], 0);
        pf::NewText(230, 140 + 25 * i, 70, 20, "Messwert:", 0);
        *sensorTexts[i] = Named(pf::NewText(300, 140 + 25 * i, 60, 20, "", pf::TF_RIGHT), sensorTextNames[i]);
        pf::NewText(365, 140 + 25 * i, 20, 20, "V", 0);
    }

    pf::NewFrame(10, 230, 730, 110, "Einspritzdüsen");
    int* balance[3] = {&injectorBalance1Text, &injectorBalance2Text, &injectorBalance3Text};
    int* switchTime[3] = {&injectorSwitchTime1Field, &injectorSwitchTime2Field, &injectorSwitchTime3Field};
    const char* balanceNames[3] = {"injectorBalance1Text", "injectorBalance2Text", "injectorBalance3Text"};
    const char* switchNames[3] = {"injectorSwitchTime1Field", "injectorSwitchTime2Field", "injectorSwitchTime3Field"};
    for (int i = 0; i < 3; ++i) {
        int rowY = 250 + 28 * i;
        pf::NewText(20, rowY, 120, 20, "Düse " + pf::FormatWhole(i + 1) + " Abgleich:", 0);
        *balance[i] = Named(pf::NewText(150, rowY, 60, 20, "", pf::TF_RIGHT), balanceNames[i]);
        pf::NewText(230, rowY, 130, 20, "Schaltzeit [µs]:", 0);
        *switchTime[i] = Named(pf::NewEntry(370, rowY - 3, 80, 20, "", pf::EF_DIGITS_ONLY), switchNames[i]);
    }
    pf::EndControls();
}

}  // namespace forms
