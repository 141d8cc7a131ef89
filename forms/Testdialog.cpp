// Minimal form until the device tools are built.
#include "forms/Testdialog.h"
#include "forms/form_controls.h"

#include "platform/pf.h"

namespace forms {

int testWindow = 0;
int testScrollArea = 0;
int testDeviceTypeText = 0, testDeviceRestartsText = 0, testDeviceHwText = 0, testDeviceSwText = 0,
    testDeviceBlText = 0;
int testSetupTypeText = 0, testSetupRestartsText = 0, testSetupHwText = 0, testSetupSwText = 0, testSetupBlText = 0;
int liveIgnitionAngleText = 0;
int ignitionByCurveOption = 0;
int ignitionConstantOption = 0;
int testIgnitionAngleField = 0;
int testCoilChargeTimeField = 0;
int testSensorBeforeTdcText = 0;
int sensorPlusButton = 0, sensorMinusButton = 0;
int gapDetectionText = 0, signalDetectedText = 0, teethDetectedText = 0, revolutionDetectedText = 0;
int triggerCheckCanvas = 0;
int repeatOnceOption = 0, repeatTenOption = 0;
int tachoTestRpmField = 0;
int measuredFlow1Text = 0, measuredFlow2Text = 0, measuredFlow3Text = 0;
int measuredBalance1Text = 0, measuredBalance2Text = 0, measuredBalance3Text = 0;
int measuredSwitchTime1Text = 0, measuredSwitchTime2Text = 0, measuredSwitchTime3Text = 0;
int takeOverFlowTestButton = 0;
int fullLoadConsumptionText = 0;
int restartDeviceButton = 0;

namespace {
// A label with a value text to its right.
int LabelledText(int x, int y, int labelWidth, const char* label, const char* name) {
    pf::NewText(x, y, labelWidth, 20, label, 0);
    return Named(pf::NewText(x + labelWidth, y, 90, 20, "", 0), name);
}
}  // namespace

void OpenTestWindow(int x, int y, int width, int height) {
    testWindow = pf::NewWindow(x, y, width, height, "Test",
                               pf::WF_CLOSE | pf::WF_MINIMISE | pf::WF_RESIZE | pf::WF_HIDDEN | pf::WF_CENTRED);
    pf::SetWindowName(testWindow, "testWindow");
    pf::BeginControls(testWindow);
    testScrollArea = Named(pf::NewScrollArea(0, 0, width, height, width, height, 1, pf::AF_NO_BORDER), "testScrollArea");
    pf::EndControls();
    pf::BeginControls(testScrollArea);

    pf::NewFrame(10, 10, 400, 170, "Identität");
    pf::NewText(120, 30, 130, 20, "verbundene ORV", 0);
    pf::NewText(260, 30, 130, 20, "geladnes Setup", 0);
    const char* rows[5] = {"Gerät:", "Neustarts:", "HW:", "SW:", "BL:"};
    int* device[5] = {&testDeviceTypeText, &testDeviceRestartsText, &testDeviceHwText, &testDeviceSwText,
                      &testDeviceBlText};
    int* setup[5] = {&testSetupTypeText, &testSetupRestartsText, &testSetupHwText, &testSetupSwText, &testSetupBlText};
    const char* deviceNames[5] = {"testDeviceTypeText", "testDeviceRestartsText", "testDeviceHwText",
                                  "testDeviceSwText", "testDeviceBlText"};
    const char* setupNames[5] = {"testSetupTypeText", "testSetupRestartsText", "testSetupHwText", "testSetupSwText",
                                 "testSetupBlText"};
    for (int i = 0; i < 5; ++i) {
        int rowY = 55 + 23 * i;
        pf::NewText(20, rowY, 95, 20, rows[i], 0);
        *device[i] = Named(pf::NewText(120, rowY, 130, 20, "", 0), deviceNames[i]);
        *setup[i] = Named(pf::NewText(260, rowY, 140, 20, "", 0), setupNames[i]);
    }

    pf::NewFrame(420, 10, 470, 170, "Zündung");
    liveIgnitionAngleText = LabelledText(430, 30, 200, "ZZP v.OT aktuell [°KW]:", "liveIgnitionAngleText");
    ignitionByCurveOption = Named(pf::NewOption(430, 55, 120, 20, "Kennlinie"), "ignitionByCurveOption");
    ignitionConstantOption = Named(pf::NewOption(430, 80, 200, 20, "Konstant v.OT [°KW]:"), "ignitionConstantOption");
    testIgnitionAngleField = Named(pf::NewEntry(640, 78, 60, 20, "0", 0), "testIgnitionAngleField");
    pf::NewText(430, 108, 200, 20, "Spulenladezeit [µs]:", 0);
    testCoilChargeTimeField = Named(pf::NewEntry(640, 105, 60, 20, "", pf::EF_DIGITS_ONLY), "testCoilChargeTimeField");
    testSensorBeforeTdcText = LabelledText(430, 135, 200, "Sensor v.OT [°KW]:", "testSensorBeforeTdcText");
    sensorPlusButton = Named(pf::NewButton(720, 132, 30, 22, "+"), "sensorPlusButton");
    sensorMinusButton = Named(pf::NewButton(755, 132, 30, 22, "-"), "sensorMinusButton");

    pf::NewFrame(10, 190, 400, 150, "Sensorstabilität");
    gapDetectionText = LabelledText(20, 210, 160, "Lückenerkennung:", "gapDetectionText");
    signalDetectedText = LabelledText(20, 235, 160, "Signal erkannt:", "signalDetectedText");
    teethDetectedText = LabelledText(20, 260, 160, "erkannte Zähnezahl:", "teethDetectedText");
    revolutionDetectedText = LabelledText(20, 285, 160, "Umdrehung erkannt:", "revolutionDetectedText");
    triggerCheckCanvas = Named(pf::NewCanvas(330, 215, 60, 60, 0), "triggerCheckCanvas");

    pf::NewFrame(420, 190, 470, 150, "Einspritzdüsen");
    repeatOnceOption = Named(pf::NewOption(430, 210, 60, 20, "1x"), "repeatOnceOption");
    repeatTenOption = Named(pf::NewOption(500, 210, 60, 20, "10x"), "repeatTenOption");
    pf::NewText(600, 210, 120, 20, "Drehzahl Tacho:", 0);
    tachoTestRpmField = Named(pf::NewEntry(730, 208, 70, 20, "", pf::EF_DIGITS_ONLY), "tachoTestRpmField");
    pf::NewText(520, 235, 110, 20, "Durchfluss", 0);
    pf::NewText(640, 235, 110, 20, "Abgleich", 0);
    pf::NewText(760, 235, 110, 20, "Schaltzeit", 0);
    int* flows[3] = {&measuredFlow1Text, &measuredFlow2Text, &measuredFlow3Text};
    int* balances[3] = {&measuredBalance1Text, &measuredBalance2Text, &measuredBalance3Text};
    int* switches[3] = {&measuredSwitchTime1Text, &measuredSwitchTime2Text, &measuredSwitchTime3Text};
    const char* flowNames[3] = {"measuredFlow1Text", "measuredFlow2Text", "measuredFlow3Text"};
    const char* balanceNames[3] = {"measuredBalance1Text", "measuredBalance2Text", "measuredBalance3Text"};
    const char* switchNames[3] = {"measuredSwitchTime1Text", "measuredSwitchTime2Text", "measuredSwitchTime3Text"};
    for (int i = 0; i < 3; ++i) {
        int rowY = 258 + 22 * i;
        pf::NewText(430, rowY, 80, 20, "Düse " + pf::FormatWhole(i + 1) + ":", 0);
        *flows[i] = Named(pf::NewText(520, rowY, 110, 20, "", 0), flowNames[i]);
        *balances[i] = Named(pf::NewText(640, rowY, 110, 20, "", 0), balanceNames[i]);
        *switches[i] = Named(pf::NewText(760, rowY, 110, 20, "", 0), switchNames[i]);
    }

    pf::NewFrame(10, 350, 880, 80, "Verbrauch");
    pf::NewText(20, 375, 330, 20, "Verbrauch bei Volllast Einspritzdüse 1 [l/h]:", 0);
    fullLoadConsumptionText = Named(pf::NewText(360, 375, 80, 20, "", 0), "fullLoadConsumptionText");
    takeOverFlowTestButton = Named(pf::NewButton(460, 372, 140, 25, "Werte übernehmen"), "takeOverFlowTestButton");
    restartDeviceButton = Named(pf::NewButton(620, 372, 120, 25, "ORV Neustart"), "restartDeviceButton");
    pf::EndControls();
}

}  // namespace forms
