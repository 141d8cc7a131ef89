/*
 * Turns the text typed into a setup field into the integer kept in the setup, and that integer
 * back into text. Constant tables tie entry fields and option groups to setup variables by
 * address, so they follow later changes without being rebuilt. An entry goes through
 * StoredValueOfText, which scales and clamps by the row, and then WriteSetupVariable, which
 * narrows to the variable's width. The way back is ReadSetupVariable followed by
 * TextOfStoredValue. No control is read or written here, and no state is kept between calls.
 */
#include "editors/settings_fields.h"

#include <charconv>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <type_traits>

#include "forms/Einstellungendialog.h"
#include "link/setup_block.h"
#include "platform/pf_text.h"

namespace editors {

// [SECTION] Setup variables

int32_t ReadSetupVariable(const SetupTarget& target) {
    // The three widths all fit into int32_t, so widening loses nothing and callers need not know
    // which one a row uses.
    return std::visit([](auto* variable) { return int32_t(*variable); }, target);
}

// The cast cuts to the variable's width without a check: 300 written to a uint8_t would be kept as
// 44. The clamp to the row's range therefore has to come first.
void WriteSetupVariable(const SetupTarget& target, int32_t value) {
    std::visit([value](auto* variable) { *variable = static_cast<std::remove_reference_t<decltype(*variable)>>(value); },
               target);
}

// [SECTION] Tables

namespace {
using namespace orvlink;
using namespace forms;

// Row for a whole number without offset. With unit 100, a typed 6550 is stored as 65 and shown as
// 6500, since the division drops the remainder.
constexpr SetupFieldRow Whole(const char* name, int* control, int32_t unit, int32_t low, int32_t high,
                              SetupTarget target) {
    // low and high bound the stored value, not the typed one: limits 10 to 160 with unit 100 admit
    // 1000 to 16000 in the field.
    return {name, control, READ_INTEGER, unit, 0, 0, low, high, target};
}
// The offset of 20 keeps the stored value from going negative: the range 0 to 100 stands for -20
// to 80 in the field.
constexpr SetupFieldRow Temperature(const char* name, int* control, int32_t* target) {
    return {name, control, READ_INTEGER, 1, 20, 0, 0, 100, target};
}
// Two decimals are kept as hundredths, so 1.5 is stored as 150, and the upper bound 255 is shown
// as 2.55.
constexpr SetupFieldRow Volts(const char* name, int* control, int32_t* target) {
    return {name, control, READ_DECIMAL, 1, 0, 2, 0, 255, target};
}
// With 0 decimals a typed fraction is rounded, not cut: 2.5 is stored as 3. The lower bound 1
// means that an entry of 0 becomes 1.
constexpr SetupFieldRow Factor(const char* name, int* control, uint8_t* target) {
    return {name, control, READ_DECIMAL, 1, 0, 0, 1, 20, target};
}
}  // namespace

// Each row holds the address of its control handle, so the handle is looked up at use and may be
// assigned after this table is built. A row's high must fit the width of its target. When a row is
// added, SETUP_FIELD_COUNT must grow with it; too large a count would leave rows of null pointers
// at the end, which the loops over the table would dereference.
const SetupFieldRow setupFieldTable[SETUP_FIELD_COUNT] = {
    Whole("coilChargeTimeField", &coilChargeTimeField, 250, 1, 32, &coilChargeTime),
    Whole("cylinderOffset12Field", &cylinderOffset12Field, 1, 0, 180, &cylinderOffset12),
    Whole("cylinderOffset23Field", &cylinderOffset23Field, 1, 0, 180, &cylinderOffset23),
    Whole("sensorBeforeTdcField", &sensorBeforeTdcField, 1, 10, 180, &sensorBeforeTdc),
    Whole("limiterRpmField", &limiterRpmField, 100, 10, 160, &limiterRpm),
    Whole("limiterAngleField", &limiterAngleField, 1, 0, 90, &limiterAngle),
    Whole("ignitionCutRpmField", &ignitionCutRpmField, 100, 10, 160, &ignitionCutRpm),
    Whole("limiterHysteresisField", &limiterHysteresisField, 20, 1, 50, &limiterHysteresis),
    Whole("output1LowerRpmField", &output1LowerRpmField, 100, 1, 160, &output1LowerRpm),
    Whole("output1UpperRpmField", &output1UpperRpmField, 100, 1, 160, &output1UpperRpm),
    Whole("output2LowerRpmField", &output2LowerRpmField, 100, 1, 160, &output2LowerRpm),
    Whole("output2UpperRpmField", &output2UpperRpmField, 100, 1, 160, &output2UpperRpm),
    Whole("injectionStartAngleField", &injectionStartAngleField, 1, 0, 180, &injectionStartAngle),
    Whole("startInjectionTimeField", &startInjectionTimeField, 1, 0, 10000, &startInjectionUs),
    Whole("startInjectionRevsField", &startInjectionRevsField, 1, 0, 10, &startInjectionRevs),
    Whole("injectorCorrection1Field", &injectorCorrection1Field, 1, 0, 250, &injectorCorrection[1]),
    Whole("injectorCorrection2Field", &injectorCorrection2Field, 1, 0, 250, &injectorCorrection[2]),
    Whole("injectorCorrection3Field", &injectorCorrection3Field, 1, 0, 250, &injectorCorrection[3]),
    Whole("injectorSwitchTime1Field", &injectorSwitchTime1Field, 1, 0, 4000, &injectorSwitchTimeUs[1]),
    Whole("injectorSwitchTime2Field", &injectorSwitchTime2Field, 1, 0, 4000, &injectorSwitchTimeUs[2]),
    Whole("injectorSwitchTime3Field", &injectorSwitchTime3Field, 1, 0, 4000, &injectorSwitchTimeUs[3]),
    Whole("quickStartRpmField", &quickStartRpmField, 20, 1, 250, &quickStartRpm),
    Whole("triggerTeethField", &triggerTeethField, 1, 3, 60, &triggerWheelTeeth),
    Whole("triggerGapCountField", &triggerGapCountField, 1, 1, 2, &triggerGapCount),
    Volts("engineTempPoint1VoltsField", &engineTempPoint1VoltsField, &engineTempPoint1Volts),
    Temperature("engineTempPoint1TempField", &engineTempPoint1TempField, &engineTempPoint1Temp),
    Volts("engineTempPoint2VoltsField", &engineTempPoint2VoltsField, &engineTempPoint2Volts),
    Temperature("engineTempPoint2TempField", &engineTempPoint2TempField, &engineTempPoint2Temp),
    Volts("airTempPoint1VoltsField", &airTempPoint1VoltsField, &airTempPoint1Volts),
    Temperature("airTempPoint1TempField", &airTempPoint1TempField, &airTempPoint1Temp),
    Volts("airTempPoint2VoltsField", &airTempPoint2VoltsField, &airTempPoint2Volts),
    Temperature("airTempPoint2TempField", &airTempPoint2TempField, &airTempPoint2Temp),
    Volts("throttlePoint1VoltsField", &throttlePoint1VoltsField, &throttlePoint1Volts),
    Whole("throttlePoint1PercentField", &throttlePoint1PercentField, 1, 0, 100, &throttlePoint1Percent),
    Volts("throttlePoint2VoltsField", &throttlePoint2VoltsField, &throttlePoint2Volts),
    Whole("throttlePoint2PercentField", &throttlePoint2PercentField, 1, 0, 100, &throttlePoint2Percent),
    Whole("sensorDampingField", &sensorDampingField, 1, 1, 30, &sensorDamping),
    Whole("tachoPulsesField", &tachoPulsesField, 1, 1, 8, &tachoPulsesPerRev),
    Factor("dynamicFactor1Field", &dynamicFactor1Field, &dynamicFactor1),
    Factor("dynamicFactor2Field", &dynamicFactor2Field, &dynamicFactor2),
    Whole("dynamicFactor1RpmField", &dynamicFactor1RpmField, 100, 1, 160, &dynamicFactor1Rpm),
    Whole("dynamicFactor2RpmField", &dynamicFactor2RpmField, 100, 1, 160, &dynamicFactor2Rpm),
};

// The position of an option in its list is the value stored for it, so reordering a list changes
// the meaning of stored setups. Slots past the option count stay null and must not be
// dereferenced; loops have to stop at optionCount.
const SetupOptionGroup setupOptionGroups[SETUP_OPTION_GROUP_COUNT] = {
    {"Zündung", &orvlink::ignitionDriverType, true, 2, {&coilOption, &externalDriverOption}},
    {"Flanke:", &orvlink::sensorEdge, true, 2, {&fallingEdgeOption, &risingEdgeOption}},
    {"Schalteingang 1:", &orvlink::input1Function, false, 1, {&input1NoneOption}},
    {"Schalteingang 2:", &orvlink::input2Function, false, 2, {&input2NoneOption, &input2LimiterOffOption}},
    {"Schalteingang 3:", &orvlink::input3Function, false, 2, {&input3NoneOption, &input3LearnSaveOption}},
    {"Schaltausgang 1:", &orvlink::output1Mode, false, 3, {&output1OffOption, &output1AboveOption, &output1BetweenOption}},
    {"Schaltausgang 2:", &orvlink::output2Mode, false, 4,
     {&output2OffOption, &output2AboveOption, &output2BetweenOption, &output2LearnModeOption}},
};

// [SECTION] Conversions

double ScaleTypedDecimal(float x, int decimals) {
    // Shortest round-trip digits of x ("2.345e+00"), the exponent raised by `decimals`, read
    // back in double precision: halves typed by the user stay exact halves.
    char digits[48];
    // Working on the digits avoids the error of single precision. 1.005 is held as about
    // 1.004999995, and a plain multiplication by 100 would give 100.4999995, which rounds to 100;
    // the digits give 100.5, which rounds to 101.
    const auto written = std::to_chars(digits, digits + sizeof digits, x, std::chars_format::scientific);
    *written.ptr = '\0';
    // Scientific format puts an exponent on every finite number, so the plain multiplication below
    // is only a fallback.
    char* e = std::strchr(digits, 'e');
    if (e == nullptr) return double(x) * std::pow(10.0, decimals);
    // atoi accepts the sign and leading zeros of the exponent: "e+00" with 2 decimals gives 2,
    // "e-03" gives -1.
    const int exponent = std::atoi(e + 1) + decimals;
    char shifted[64];
    const int mantissaLength = int(e - digits);
    std::memcpy(shifted, digits, size_t(mantissaLength));
    // The new exponent is written one place further on, which leaves room for the 'e' set next.
    // The text gets no terminating zero; tail.ptr marks its end for from_chars.
    const auto tail = std::to_chars(shifted + mantissaLength + 1, shifted + sizeof shifted, exponent);
    shifted[mantissaLength] = 'e';
    double value = 0.0;
    std::from_chars(shifted, tail.ptr, value);
    return value;
}

// Both readers end in low..high whatever the text holds, so the result can go straight to
// WriteSetupVariable.
int32_t StoredValueOfText(const SetupFieldRow& row, const pf::Text& text) {
    if (row.reader == READ_INTEGER) {
        // Compared before the offset is added, so a saturated 64-bit reading cannot overflow.
        const int64_t quotient = pf::ReadWhole(text) / row.unit;
        // The bounds are moved into the scale of the quotient instead of adding the offset to it.
        // For a temperature row they become -20 and 80: a typed -25 gives 0, and 35 passes both
        // tests and gives 55.
        if (quotient <= int64_t(row.low) - row.offset) return row.low;
        if (quotient >= int64_t(row.high) - row.offset) return row.high;
        return int32_t(quotient + row.offset);
    }
    float x = pf::ReadDecimal(text);
    // NaN compares false with both bounds and would reach the integer conversion. As 0 it is
    // clamped like any other number, so a factor row stores 1.
    if (std::isnan(x)) x = 0.0f;
    // Handled before scaling, because ScaleTypedDecimal needs a finite number.
    if (std::isinf(x)) return x > 0 ? row.high : row.low;
    // Clamped in floating point; only a value strictly inside the range is converted.
    const double scaled = ScaleTypedDecimal(x, row.decimals);
    if (scaled <= row.low) return row.low;
    if (scaled >= row.high) return row.high;
    // The bounds are whole numbers, so rounding a value between them cannot leave the range: 254.7
    // becomes 255, which is still allowed.
    return int32_t(pf::RoundHalfAway(scaled));
}

// Inverse of StoredValueOfText for values in range. A temperature stored as 55 is shown as 35, and
// 12 with unit 250 as 3000. The 64-bit parameter keeps the multiplication from overflowing for
// 32-bit setup values.
pf::Text TextOfStoredValue(const SetupFieldRow& row, int64_t stored) {
    if (row.reader == READ_INTEGER) return pf::FormatWhole((stored - row.offset) * row.unit);
    if (row.decimals == 0) return pf::FormatWhole(stored);
    // The decimals are fixed, so 150 is shown as 1.50 and not 1.5.
    return pf::FormatFixed(double(stored) / std::pow(10.0, row.decimals), row.decimals);
}

}  // namespace editors
