// Minimal form until the device tools are built.
#include "forms/expertdialog.h"
#include "forms/form_controls.h"

#include "platform/pf.h"

namespace forms {

int expertWindow = 0;
int expertScrollArea = 0;
int triggerWheelCanvas = 0;
int resetClockDriftButton = 0;
int deviceTimeText = 0, deviceClockText = 0, comFrequencyText = 0, comFrequencyAverageText = 0;
int clockDriftMsText = 0, clockDriftPercentText = 0;
int expertInjStartAngle1Text = 0, expertInjStartAngle2Text = 0, expertInjStartAngle3Text = 0;
int expertInjTime1Text = 0, expertInjTime2Text = 0, expertInjTime3Text = 0;
int expertInjShare1Text = 0, expertInjShare2Text = 0, expertInjShare3Text = 0;
int expertChargeStart1Text = 0, expertChargeStart2Text = 0, expertChargeStart3Text = 0;
int expertChargeAngle1Text = 0, expertChargeAngle2Text = 0, expertChargeAngle3Text = 0;
int expertChargeTime1Text = 0, expertChargeTime2Text = 0, expertChargeTime3Text = 0;
int expertChargeShare1Text = 0, expertChargeShare2Text = 0, expertChargeShare3Text = 0;
int expertAngleLimitText = 0, expertDynAngle1Text = 0, expertDynAngle2Text = 0;
int expertAccelDiffText = 0, expertAccelDiffRawText = 0, expertAccelAngleText = 0;
int expertSetRevolutionsText = 0, expertControlValueText = 0;

namespace {
int LabelledText(int x, int y, int labelWidth, const char* label, const char* name) {
    pf::NewText(x, y, labelWidth, 20, label, 0);
    return Named(pf::NewText(x + labelWidth, y, 90, 20, "", pf::TF_RIGHT), name);
}
}  // namespace

void OpenExpertWindow(int x, int y, int width, int height) {
    expertWindow = pf::NewWindow(x, y, width, height, "Expertfenster",
                                 pf::WF_CLOSE | pf::WF_MINIMISE | pf::WF_RESIZE | pf::WF_HIDDEN | pf::WF_CENTRED);
    pf::SetWindowName(expertWindow, "expertWindow");
    pf::BeginControls(expertWindow);
    expertScrollArea = Named(pf::NewScrollArea(0, 0, width, height, width, height, 1, pf::AF_NO_BORDER),
                             "expertScrollArea");
    pf::EndControls();
    pf::BeginControls(expertScrollArea);

    pf::NewFrame(10, 10, 420, 175, "Zeitbasis");
    deviceTimeText = LabelledText(20, 30, 170, "100kHz-Zeitstempel:", "deviceTimeText");
    deviceClockText = Named(pf::NewText(290, 30, 120, 20, "", 0), "deviceClockText");
    comFrequencyText = LabelledText(20, 55, 170, "reale COM Frequenz [Hz]:", "comFrequencyText");
    comFrequencyAverageText = LabelledText(20, 80, 170, "im Ø:", "comFrequencyAverageText");
    clockDriftMsText = LabelledText(20, 105, 170, "Diff. zu CPU [ms]:", "clockDriftMsText");
    clockDriftPercentText = LabelledText(20, 130, 170, "in %:", "clockDriftPercentText");
    resetClockDriftButton = Named(pf::NewButton(20, 155, 180, 25, "Reset Zeitstempel-Diff."), "resetClockDriftButton");

    pf::NewFrame(10, 195, 620, 110, "Kontrollwerte");
    const char* columns[7] = {"Ev-Startwinkel", "Einspritzzeit", "[% Umdr.]", "ZT Ladestartw.", "Zündw.", "Ladezeit",
                              "[%Soll]"};
    int* cells[7][3] = {
        {&expertInjStartAngle1Text, &expertInjStartAngle2Text, &expertInjStartAngle3Text},
        {&expertInjTime1Text, &expertInjTime2Text, &expertInjTime3Text},
        {&expertInjShare1Text, &expertInjShare2Text, &expertInjShare3Text},
        {&expertChargeStart1Text, &expertChargeStart2Text, &expertChargeStart3Text},
        {&expertChargeAngle1Text, &expertChargeAngle2Text, &expertChargeAngle3Text},
        {&expertChargeTime1Text, &expertChargeTime2Text, &expertChargeTime3Text},
        {&expertChargeShare1Text, &expertChargeShare2Text, &expertChargeShare3Text}};
    const char* stems[7] = {"expertInjStartAngle", "expertInjTime", "expertInjShare", "expertChargeStart",
                            "expertChargeAngle", "expertChargeTime", "expertChargeShare"};
    for (int c = 0; c < 3; ++c)
        pf::NewText(20, 235 + 22 * c, 80, 20, "Zylinder " + pf::FormatWhole(c + 1) + ":", 0);
    for (int k = 0; k < 7; ++k) {
        pf::NewText(100 + 75 * k, 212, 75, 20, columns[k], 0);
        for (int c = 0; c < 3; ++c) {
            *cells[k][c] = pf::NewText(100 + 75 * k, 235 + 22 * c, 70, 20, "", pf::TF_RIGHT);
            pf::SetControlName(*cells[k][c], std::string(stems[k]) + pf::FormatWhole(c + 1) + "Text");
        }
    }

    pf::NewFrame(10, 315, 420, 210, "Werte");
    expertAngleLimitText = LabelledText(20, 335, 220, "Winkelgrenze berechnet:", "expertAngleLimitText");
    expertDynAngle1Text = LabelledText(20, 358, 220, "dyn Winkel 1:", "expertDynAngle1Text");
    expertDynAngle2Text = LabelledText(20, 381, 220, "dyn. Winkel2:", "expertDynAngle2Text");
    expertAccelDiffText = LabelledText(20, 404, 220, "Beschl.-Korr.timerdiff.:", "expertAccelDiffText");
    pf::NewText(335, 404, 10, 20, "(", 0);
    expertAccelDiffRawText = Named(pf::NewText(345, 404, 60, 20, "", pf::TF_RIGHT), "expertAccelDiffRawText");
    pf::NewText(407, 404, 10, 20, ")", 0);
    expertAccelAngleText = LabelledText(20, 427, 220, "Beschl.-Korr.timerdiff. [°KW]:", "expertAccelAngleText");
    expertSetRevolutionsText = LabelledText(20, 450, 220, "Umdr. für Set_Berechnung:", "expertSetRevolutionsText");
    expertControlValueText = LabelledText(20, 473, 220, "Kontrollwert:", "expertControlValueText");

    triggerWheelCanvas = Named(pf::NewCanvas(640, 10, 300, 300, 0), "triggerWheelCanvas");
    pf::EndControls();
}

}  // namespace forms
