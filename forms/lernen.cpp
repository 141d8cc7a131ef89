// Minimal form until the device tools are built.
#include "forms/lernen.h"

#include "platform/pf.h"

namespace forms {

int learnWindow = 0;
int learnScrollArea = 0;
int learnActiveCheck = 0;
int showLearnedMapCheck = 0;
int learnMinTempField = 0, learnChangeRateField = 0, learnRpmLowField = 0, learnRpmHighField = 0;
int learnThrottleLowField = 0, learnThrottleHighField = 0, learnLambdaTargetField = 0, learnIncrementField = 0;
int learnLambda1Check = 0, learnLambda2Check = 0, learnLambda3Check = 0;

namespace {
int Named(int control, const char* name) {
    pf::SetControlName(control, name);
    return control;
}
}  // namespace

void OpenLearningWindow(int x, int y, int width, int height) {
    learnWindow = pf::NewWindow(x, y, width, height, "Lern-Modus",
                                pf::WF_CLOSE | pf::WF_MINIMISE | pf::WF_RESIZE | pf::WF_HIDDEN | pf::WF_CENTRED);
    pf::SetWindowName(learnWindow, "learnWindow");
    pf::BeginControls(learnWindow);
    learnScrollArea = Named(pf::NewScrollArea(0, 0, width, height, width, height, 1, pf::AF_NO_BORDER),
                            "learnScrollArea");
    pf::EndControls();
    pf::BeginControls(learnScrollArea);
    learnActiveCheck = Named(pf::NewCheckBox(20, 15, 150, 20, "Lernen aktiv"), "learnActiveCheck");
    const char* labels[8] = {"Mindest-Motortemperatur (°C):", "Änderungsgeschwindigkeit", "untere Lerndrehzahl:",
                             "obere Lerndrehzahl:", "untere Drosselklappenstellung (%):",
                             "obere Drosselklappenstellung (%):", "Lambdazielwert:", "Lerninkrement[µs]:"};
    int* fields[8] = {&learnMinTempField, &learnChangeRateField, &learnRpmLowField, &learnRpmHighField,
                      &learnThrottleLowField, &learnThrottleHighField, &learnLambdaTargetField, &learnIncrementField};
    const char* names[8] = {"learnMinTempField", "learnChangeRateField", "learnRpmLowField", "learnRpmHighField",
                            "learnThrottleLowField", "learnThrottleHighField", "learnLambdaTargetField",
                            "learnIncrementField"};
    for (int i = 0; i < 8; ++i) {
        pf::NewText(20, 45 + 25 * i, 250, 20, labels[i], 0);
        *fields[i] = Named(pf::NewEntry(280, 42 + 25 * i, 80, 20, "", 0), names[i]);
    }
    learnLambda1Check = Named(pf::NewCheckBox(380, 45, 100, 20, "Lambda 1"), "learnLambda1Check");
    learnLambda2Check = Named(pf::NewCheckBox(380, 70, 100, 20, "Lambda 2"), "learnLambda2Check");
    learnLambda3Check = Named(pf::NewCheckBox(380, 95, 100, 20, "Lambda 3"), "learnLambda3Check");
    showLearnedMapCheck = Named(pf::NewCheckBox(20, 250, 400, 20, "Kennfeldaktualisierung in ORVtuning zeigen"),
                                "showLearnedMapCheck");
    pf::EndControls();
}

}  // namespace forms
