// Power-run data in the window: the start-up state after the reset, the entry and shown forms
// of the ten parameters, and the layout of the power comparison window.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "forms/leistungsvergleich.h"
#include "tests/power/power_fixture.h"

namespace {

using namespace power;

// Checks that the power-run data and the window's controls agree: what a fresh start leaves in
// fields, options, arrays and small canvases, and how typed text turns into a stored value and a
// shown form. The tests read controls through the ids in forms and data through the globals in
// power, so they depend on the state the fixture sets up. The entry test calls the parameter
// functions directly, while the typing test sends simulated keys and has to drain events before it
// reads the result. The layout test looks controls up by name and then checks how the option
// buttons are grouped.
class RunDataTest : public powertest::PowerFixture {};

TEST_F(RunDataTest, StartUpStateAfterTheReset) {
    struct Field { int control; const char* shown; };
    // The shown forms are compared as strings, so the number of decimals is tested too: one for
    // the inertia (15.0), two for the ratio (1.00), none for the circumferences (100).
    const Field fields[] = {
        {forms::temperatureField, "25"}, {forms::airPressureField, "1013"}, {forms::humidityField, "50"},
        {forms::vehicleMassField, "1000"}, {forms::wheelCrankRatioField, "1.00"},
        {forms::wheelCircumferenceField, "100"}, {forms::rollerCircumferenceField, "100"},
        {forms::flywheelInertiaField, "15.0"}, {forms::dragCoefficientField, "0.35"},
        {forms::frontalAreaField, "2.50"},
    };
    for (const Field& f : fields) EXPECT_EQ(pf::ControlText(f.control), f.shown) << pf::ControlName(f.control);
    for (int c : {forms::powerDescriptionField, forms::powerFileNameText, forms::powerRunDateText,
                  forms::powerRunTimeText, forms::powerRunHardwareText, forms::powerRunSoftwareText})
        EXPECT_EQ(pf::ControlText(c), "") << pf::ControlName(c);
    const std::string folder = dir + "/";
    EXPECT_EQ(powerFilePath, folder);
    // The expected text is computed from the folder, so the check holds whatever directory dir
    // names. Only the first and last 25 characters appear, joined by " ... ".
    EXPECT_EQ(pf::ControlText(forms::powerFilePathText), pf::TextLeft(folder, 25) + " ... " + pf::TextRight(folder, 25));
    EXPECT_EQ(pf::ControlState(forms::showMeasurementOption), 1);
    EXPECT_EQ(pf::ControlState(forms::showRpmOption), 0);
    EXPECT_EQ(pf::ControlState(forms::showCurve1Check), 1);
    EXPECT_EQ(pf::ControlState(forms::rotationalOption), 1);
    EXPECT_EQ(pf::ControlState(forms::linearOption), 0);
    for (int c : {forms::ewgCorrectionCheck, forms::dinCorrectionCheck, forms::addDragCheck})
        EXPECT_EQ(pf::ControlState(c), 0) << pf::ControlName(c);
    EXPECT_EQ(pf::ControlState(forms::powerRunProgress), 0);
    // The bar's maximum and the run's time limit are the same 60000, so a full bar stands for the
    // whole time allowed.
    EXPECT_EQ(pf::ControlMaximum(forms::powerRunProgress), 60000);
    EXPECT_EQ(powerRunMaxTimeMs, 60000);
    // Both bounds are inclusive because samples are counted from 1, so the last one sits at index
    // POWER_RUN_MAX_SAMPLES itself. ASSERT stops at the first non-zero cell instead of reporting
    // thousands.
    for (int i = 0; i <= POWER_RUN_MAX_SAMPLES; ++i)
        for (int row = 0; row <= 5; ++row) ASSERT_EQ(powerRunSamples[row][i], 0.0f);
    for (int curve = 0; curve <= 3; ++curve)
        for (int k = 0; k <= POWER_CURVE_BINS; ++k)
            for (int row = 0; row <= 3; ++row) ASSERT_EQ(powerCurves[curve][row][k], 0.0f);

    // Swatches and line samples.
    EXPECT_EQ(shelltest::Pixel(forms::curve1ColourCanvas, 7, 7), pf::Rgb(0, 0, 255));
    EXPECT_EQ(shelltest::Pixel(forms::curve2ColourCanvas, 7, 7), pf::Rgb(0, 159, 0));
    EXPECT_EQ(shelltest::Pixel(forms::curve3ColourCanvas, 7, 7), pf::Rgb(255, 0, 255));
    EXPECT_EQ(shelltest::Pixel(forms::rawValuesLegendCanvas, 7, 7), pf::Rgb(0, 0, 0));
    // (55, 30) is the middle of this 110 x 60 canvas. The OR fills the top byte, so the background
    // colour is compared as an opaque pixel whatever that byte held.
    EXPECT_EQ(shelltest::Pixel(forms::powerRunRemainingCanvas, 55, 30), app::canvasBackgroundColour | 0xFF000000u);
    // Black zigzags on the background: solid, and dashed with fewer dark pixels.
    int dark[2] = {0, 0};
    const int legends[2] = {forms::powerLegendCanvas, forms::torqueLegendCanvas};
    for (int n = 0; n < 2; ++n) {
        EXPECT_EQ(shelltest::Pixel(legends[n], 0, 0), app::canvasBackgroundColour | 0xFF000000u);
        // The loops cover the full 35 x 15 canvas. The comparison adds 0 or 1 to the count, which
        // works only while the background's red is 100 or more; a darker background would be
        // counted as line.
        for (int x = 0; x < 35; ++x)
            for (int y = 0; y < 15; ++y) dark[n] += pf::RedOf(shelltest::Pixel(legends[n], x, y)) < 100;
    }
    // The two lower limits prove that something was drawn at all; without them, an empty dashed
    // legend would pass the last comparison.
    EXPECT_GT(dark[0], 30);
    EXPECT_GT(dark[1], 10);
    EXPECT_LT(dark[1], dark[0]);
}

TEST_F(RunDataTest, ShortPathsOverlapInThePathText) {
    // The first 25 characters end at x and the last 25 begin at g, so the 18 letters g to x appear
    // on both sides: 25 + 25 - 32 = 18.
    powerFilePath = "/abcdefghijklmnopqrstuvwxyz0123/";  // 32 characters
    // Assigning the path changes no control; this call writes it to the text.
    ShowPowerRunParameters();
    EXPECT_EQ(pf::ControlText(forms::powerFilePathText), "/abcdefghijklmnopqrstuvwx ... ghijklmnopqrstuvwxyz0123/");
}

TEST_F(RunDataTest, EntryRuleClampsAndShowsEachParameter) {
    struct Case { int parameter; const char* typed; const char* shown; };
    // The leading number is read and the rest ignored, so " 0.7x" gives 0.70. Text without a
    // number counts as 0 and is then limited like any other value: "abc" becomes 0.01 for the
    // ratio, but "" stays 0 for the temperature, whose range is -25 to 80.
    const Case cases[] = {
        {PARAM_RATIO, "1.006", "1.01"},
        {PARAM_RATIO, "1.004", "1.00"},
        {PARAM_RATIO, "0.004", "0.01"},
        {PARAM_RATIO, "25", "20.00"},
        {PARAM_RATIO, "abc", "0.01"},
        {PARAM_RATIO, "NaN", "0.01"},
        {PARAM_RATIO, "1e30", "20.00"},
        {PARAM_INERTIA, "12.34", "12.3"},
        {PARAM_INERTIA, "12.3", "12.3"},
        {PARAM_INERTIA, "0", "0.0"},     // 0.01, shown with one decimal
        {PARAM_DRAG_COEFFICIENT, " 0.7x", "0.70"},
        {PARAM_FRONTAL_AREA, "-3", "0.01"},
        {PARAM_TEMPERATURE, "-5", "-5"},
        {PARAM_TEMPERATURE, "-30", "-25"},
        {PARAM_TEMPERATURE, "", "0"},
        {PARAM_TEMPERATURE, "99999999999", "80"},
        {PARAM_AIR_PRESSURE, "650", "700"},
        {PARAM_AIR_PRESSURE, "1200", "1100"},
        {PARAM_HUMIDITY, "100", "99"},
        {PARAM_VEHICLE_MASS, " +250kg", "250"},
        {PARAM_VEHICLE_MASS, "$10", "0"},
        {PARAM_WHEEL_CIRCUMFERENCE, "0", "1"},
        {PARAM_ROLLER_CIRCUMFERENCE, "201", "200"},
    };
    for (const Case& c : cases) {
        EnterPowerParameter(c.parameter, c.typed);
        EXPECT_EQ(ShownPowerParameter(c.parameter), c.shown) << "parameter " << c.parameter << " typed " << c.typed;
    }
    // The stored value is checked apart from the shown text, because they can differ: 12.34 is
    // kept for the inertia while the field shows 12.3, and an entered 0 is kept as 0.01 although
    // the field shows 0.0.
    EnterPowerParameter(PARAM_RATIO, "1.006");
    EXPECT_EQ(powerRunParameters.wheelCrankRatio, 1.01f);
    EnterPowerParameter(PARAM_INERTIA, "12.34");
    EXPECT_EQ(powerRunParameters.flywheelInertiaKgm2, 12.34f) << "stored with two decimals";
    EnterPowerParameter(PARAM_INERTIA, "0");
    EXPECT_EQ(powerRunParameters.flywheelInertiaKgm2, 0.01f);
    EXPECT_EQ(PowerParameterField(PARAM_FRONTAL_AREA), forms::frontalAreaField);
}

// The temperature field takes digits and one leading minus; pressure and humidity digits only.
TEST_F(RunDataTest, TemperatureFieldTakesOneLeadingMinus) {
    pf::ShowWindow(forms::powerComparisonWindow);
    struct Case { int field; const char* typed; const char* result; };
    const Case cases[] = {
        {forms::temperatureField, "-12", "-12"},
        {forms::temperatureField, "1-2", "12"},
        {forms::temperatureField, "--3", "-3"},
        {forms::airPressureField, "-12", "12"},
        {forms::humidityField, "4a5", "45"},
    };
    for (const Case& c : cases) {
        // Emptied first, so that the first typed character really is the leading one and nothing
        // remains from the case before. In "1-2" the minus comes second and is dropped, leaving
        // 12.
        pf::SetControlText(c.field, "");
        pf::TestType(c.field, c.typed);
        // The typed keys must have been handled before the text is read.
        shelltest::Drain();
        EXPECT_EQ(pf::ControlText(c.field), c.result) << pf::ControlName(c.field) << " typed " << c.typed;
    }
}

TEST_F(RunDataTest, WindowLayout) {
    const int w = forms::powerComparisonWindow;
    // The window exists but stays hidden after start-up; its sizes and controls can be queried all
    // the same.
    EXPECT_FALSE(pf::IsWindowShown(w));
    EXPECT_EQ(pf::WindowWidth(w), 905);
    EXPECT_EQ(pf::WindowHeight(w), 760);
    EXPECT_EQ(pf::InnerWidth(forms::powerComparisonScrollArea), 905);
    EXPECT_EQ(pf::InnerHeight(forms::powerComparisonScrollArea), 760);
    // A sample of controls from every frame: kind, place, size and caption.
    struct Control { const char* name; int kind, x, y, width, height; const char* text; };
    // A null text skips the caption check, as for fields that hold a parameter value; "" demands
    // an empty control.
    const Control controls[] = {
        {"powerLoadButton", pf::CK_BUTTON, 10, 15, 55, 30, "Laden"},
        {"powerPrintButton", pf::CK_BUTTON, 140, 15, 55, 30, "Druck"},
        {"powerFilePathText", pf::CK_TEXT, 265, 35, 415, 20, nullptr},
        {"powerDescriptionField", pf::CK_ENTRY, 300, 95, 380, 20, ""},
        {"powerStartButton", pf::CK_BUTTON, 695, 30, 80, 25, "Start  (F11)"},
        {"powerStopButton", pf::CK_BUTTON, 695, 60, 80, 25, "Stopp (F12)"},
        {"powerRunProgress", pf::CK_PROGRESS, 695, 90, 195, 25, nullptr},
        {"powerRunRemainingCanvas", pf::CK_CANVAS, 780, 25, 110, 60, nullptr},
        {"frontalAreaField", pf::CK_ENTRY, 835, 140, 50, 20, nullptr},
        {"flywheelInertiaField", pf::CK_ENTRY, 835, 180, 50, 20, nullptr},
        {"airPressureField", pf::CK_ENTRY, 130, 95, 40, 20, nullptr},
        {"showRawValuesCheck", pf::CK_CHECKBOX, 15, 285, 130, 20, "Rohwerte (akt. M.)"},
        {"torqueLegendCanvas", pf::CK_CANVAS, 155, 260, 35, 15, nullptr},
        {"curve3LoadButton", pf::CK_BUTTON, 835, 265, 50, 20, "Laden"},
        {"curve3DescriptionField", pf::CK_ENTRY, 355, 285, 380, 20, ""},
        {"curve2DragText", pf::CK_TEXT, 740, 245, 90, 20, ""},
        {"addDragCheck", pf::CK_CHECKBOX, 15, 380, 100, 15, "Add. Schlepp."},
        {"linearOption", pf::CK_OPTION, 15, 445, 85, 15, "linear"},
        {"showMeasurementOption", pf::CK_OPTION, 15, 500, 85, 20, "Messung"},
        {"curve3TorqueText", pf::CK_TEXT, 20, 725, 50, 20, nullptr},
        {"powerGraphCanvas", pf::CK_CANVAS, 130, 320, 765, 430, nullptr},
    };
    for (const Control& c : controls) {
        // The lookup gives 0 for an unknown name, so the test stops there instead of querying a
        // control that does not exist.
        const int n = pf::FindControlByName(w, c.name);
        ASSERT_NE(n, 0) << c.name;
        EXPECT_EQ(pf::ControlKindOf(n), c.kind) << c.name;
        EXPECT_EQ(pf::ControlX(n), c.x) << c.name;
        EXPECT_EQ(pf::ControlY(n), c.y) << c.name;
        EXPECT_EQ(pf::ControlWidth(n), c.width) << c.name;
        EXPECT_EQ(pf::ControlHeight(n), c.height) << c.name;
        if (c.text != nullptr) { EXPECT_EQ(pf::ControlText(n), c.text) << c.name; }
    }
    // Each variable's control carries its name.
    for (int c : {forms::powerSaveButton, forms::curve2FileText, forms::curve3SystemText, forms::cursorRpmText,
                  forms::curve1PowerText, forms::showCurve3Check, forms::ewgCorrectionCheck})
        EXPECT_EQ(pf::FindControlByName(w, pf::ControlName(c)), c);

    // The measuring system and the graph choice are two groups.
    pf::SetControlState(forms::rotationalOption, 1);
    // Selecting the rpm graph must clear only its partner, the measurement option. If all four
    // options formed one group, rotationalOption would drop to 0 here.
    pf::SetControlState(forms::showRpmOption, 1);
    EXPECT_EQ(pf::ControlState(forms::rotationalOption), 1);
    EXPECT_EQ(pf::ControlState(forms::showMeasurementOption), 0);
    pf::SetControlState(forms::linearOption, 1);
    EXPECT_EQ(pf::ControlState(forms::rotationalOption), 0);
    EXPECT_EQ(pf::ControlState(forms::showRpmOption), 1);
}

}  // namespace
