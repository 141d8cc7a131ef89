// Run parameters (entry and shown forms, ranges) and the evaluation options held by the
// power comparison window's controls.
#include <algorithm>
#include <cmath>

#include "forms/leistungsvergleich.h"
#include "platform/pf.h"
#include "power/power.h"

namespace power {

namespace {

// One run parameter: where it is stored, its range and how it is shown. Integers have a
// null `real`; reals a null `whole`.
struct ParameterRule {
    // Points to the form's variable instead of holding its value, so the control number is read at
    // each lookup and not fixed when the table is initialised.
    int* field;                 // entry field of the window
    int32_t PowerRunParameters::*whole;
    float PowerRunParameters::*real;
    // Both limits are allowed values; anything outside is set to the nearer one.
    double minimum, maximum;
    // Affects only the display. Entry rounds every real to hundredths, whatever is given here.
    int decimals;               // shown decimals of a real
};

// The row index is the parameter number, so the order must match the PARAM_ constants; swapping
// two rows would store a value under the wrong parameter.
const ParameterRule kParameters[POWER_PARAMETER_COUNT] = {
    {&forms::temperatureField, &PowerRunParameters::ambientTemperatureC, nullptr, -25, 80, 0},
    {&forms::airPressureField, &PowerRunParameters::airPressureHpa, nullptr, 700, 1100, 0},
    {&forms::humidityField, &PowerRunParameters::relativeHumidityPercent, nullptr, 0, 99, 0},
    {&forms::vehicleMassField, &PowerRunParameters::vehicleMassKg, nullptr, 0, 3000, 0},
    {&forms::wheelCrankRatioField, nullptr, &PowerRunParameters::wheelCrankRatio, 0.01, 20, 2},
    {&forms::wheelCircumferenceField, &PowerRunParameters::wheelCircumferenceCm, nullptr, 1, 200, 0},
    {&forms::rollerCircumferenceField, &PowerRunParameters::rollerCircumferenceCm, nullptr, 1, 200, 0},
    {&forms::flywheelInertiaField, nullptr, &PowerRunParameters::flywheelInertiaKgm2, 0.01, 100, 1},
    {&forms::dragCoefficientField, nullptr, &PowerRunParameters::dragCoefficient, 0.01, 2, 2},
    {&forms::frontalAreaField, nullptr, &PowerRunParameters::frontalAreaM2, 0.01, 10, 2},
};

bool Valid(int parameter) { return parameter >= 0 && parameter < POWER_PARAMETER_COUNT; }

}  // namespace

int32_t ReadLeadingWhole(const pf::Text& text) {
    // Limiting in 64 bits before the cast prevents wrapping: 3000000000 becomes 2147483647.
    return int32_t(std::clamp<int64_t>(pf::ReadPlainWhole(text), INT32_MIN, INT32_MAX));
}

// 0 is also what the window procedure uses for no control.
int PowerParameterField(int parameter) { return Valid(parameter) ? *kParameters[parameter].field : 0; }

void EnterPowerParameter(int parameter, const pf::Text& text) {
    if (!Valid(parameter)) return;
    const ParameterRule& p = kParameters[parameter];
    if (p.whole != nullptr) {
        int32_t v = ReadLeadingWhole(text);
        // An air pressure of 1200 is stored as 1100 and one of 650 as 700; out of range input is
        // never refused.
        if (v > p.maximum) v = int32_t(p.maximum);
        else if (v < p.minimum) v = int32_t(p.minimum);
        powerRunParameters.*p.whole = v;
        return;
    }
    // Hundredths; a not-a-number text counts as no number.
    double hundredths = std::trunc(double(pf::ReadDecimal(text)) * 100.0 + 0.5);
    // NaN fails both comparisons below and would be stored as it is; as 0 it is raised to the
    // minimum.
    if (std::isnan(hundredths)) hundredths = 0;
    float v = float(hundredths / 100.0);
    if (v > p.maximum) v = float(p.maximum);
    else if (v < p.minimum) v = float(p.minimum);
    powerRunParameters.*p.real = v;
}

// Formats the stored value, not the text in the field, so after an entry it shows the clamped and
// rounded result.
pf::Text ShownPowerParameter(int parameter) {
    if (!Valid(parameter)) return {};
    const ParameterRule& p = kParameters[parameter];
    if (p.whole != nullptr) return pf::FormatWhole(powerRunParameters.*p.whole);
    return pf::FormatFixed(powerRunParameters.*p.real, p.decimals);
}

// Rotational wins if both options are set. The two corrections are read independently; their
// exclusion is kept by TogglePowerDisplayOption, not here.
PowerEvaluationOptions ReadPowerEvaluationOptions() {
    PowerEvaluationOptions o{};
    if (pf::ControlState(forms::rotationalOption) == 1) o.measuringSystem = MEASURING_ROTATIONAL;
    else if (pf::ControlState(forms::linearOption) == 1) o.measuringSystem = MEASURING_LINEAR;
    else o.measuringSystem = MEASURING_NONE;
    o.ewgCorrection = pf::ControlState(forms::ewgCorrectionCheck) == 1;
    o.dinCorrection = pf::ControlState(forms::dinCorrectionCheck) == 1;
    o.addDragValues = pf::ControlState(forms::addDragCheck) == 1;
    return o;
}

// Counterpart of ReadPowerEvaluationOptions; MEASURING_NONE clears both system options. It only
// sets the controls, so the caller has to evaluate and redraw.
void SetPowerEvaluationOptions(const PowerEvaluationOptions& o) {
    pf::SetControlState(forms::rotationalOption, o.measuringSystem == MEASURING_ROTATIONAL ? 1 : 0);
    pf::SetControlState(forms::linearOption, o.measuringSystem == MEASURING_LINEAR ? 1 : 0);
    pf::SetControlState(forms::ewgCorrectionCheck, o.ewgCorrection ? 1 : 0);
    pf::SetControlState(forms::dinCorrectionCheck, o.dinCorrection ? 1 : 0);
    pf::SetControlState(forms::addDragCheck, o.addDragValues ? 1 : 0);
}

}  // namespace power
