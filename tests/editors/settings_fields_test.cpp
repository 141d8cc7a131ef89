// Settings window validation through its event procedure: typed text -> shown text -> stored
// value for every field (checked in the encoded setup record, so the field's variable and
// offset are checked too), the empty window, the output-limit order, the mirrors and the
// display of the start-up values.
#include <string>
#include <vector>

#include "editors/settings_fields.h"
#include "editors/settings_window.h"
#include "forms/Einstellungendialog.h"
#include "forms/Hauptdialog.h"
#include "forms/Testdialog.h"
#include "forms/grossbild.h"
#include "link/setup_block.h"
#include "tests/editors/settings_fixture.h"

namespace {

using Bytes = std::vector<uint8_t>;

// Encodes the present values of the setup variables into a new buffer at each call, so a record
// taken before a validation does not show its result.
Bytes Record() {
    Bytes r(orvlink::SETUP_BLOCK_BYTES);
    orvlink::EncodeSetupBlock(r.data());
    return r;
}

// The lookup goes by control name, which lets the case tables hold plain strings. A result of 0
// means that the window has no such control; Type checks for it.
int Field(const char* name) { return pf::FindControlByName(forms::settingsWindow, name); }

// Type puts a text into a field and Return has the window validate it; between the two calls the
// stored values stay as they were. The base fixture has decoded an all-zero record, but the fields
// themselves start empty, because nothing here displays the record beforehand.
class SettingsFields : public settingstest::SettingsFixture {
protected:
    // Return in the settings window (shortcut item 1), through the loop's dispatch.
    void Return() {
        // One posted event needs one loop pass. Without the pass the event would stay queued and
        // the expectations after it would still see the old values.
        pf::TestPostEvent(pf::EV_MENU, forms::settingsWindow, 0, pf::SUB_NONE, 1);
        app::RunEventLoopPass();
    }
    void Type(const char* name, const std::string& text) {
        const int field = Field(name);
        // A failed ASSERT leaves only this helper, not the test that called it, so the caller goes
        // on to its own expectations.
        ASSERT_NE(field, 0) << name;
        // The text is set directly and does not pass the refusal of typed characters. This is how
        // signs, "%" and "$" get into fields that accept only digits from the keyboard, and how
        // their validation can be tested with such input.
        pf::SetControlText(field, text);
    }
};

TEST_F(SettingsFields, EmptyWindowValidatesEveryFieldToItsEmptyEntryText) {
    // An empty text reads as zero and is then brought into the field's range. The shown text is
    // therefore the lower limit where that lies above zero, such as 250 for the coil charge time,
    // and otherwise 0, with two decimals for voltages.
    struct Case { const char* name; const char* shown; };
    const Case cases[] = {
        {"coilChargeTimeField", "250"},        {"cylinderOffset12Field", "0"},      {"cylinderOffset23Field", "0"},
        {"sensorBeforeTdcField", "10"},        {"limiterRpmField", "1000"},         {"limiterAngleField", "0"},
        {"ignitionCutRpmField", "1000"},       {"limiterHysteresisField", "20"},    {"output1LowerRpmField", "100"},
        {"output1UpperRpmField", "100"},       {"output2LowerRpmField", "100"},     {"output2UpperRpmField", "100"},
        {"injectionStartAngleField", "0"},     {"startInjectionTimeField", "0"},    {"startInjectionRevsField", "0"},
        {"injectorCorrection1Field", "0"},     {"injectorCorrection2Field", "0"},   {"injectorCorrection3Field", "0"},
        {"injectorSwitchTime1Field", "0"},     {"injectorSwitchTime2Field", "0"},   {"injectorSwitchTime3Field", "0"},
        {"quickStartRpmField", "20"},          {"triggerTeethField", "3"},          {"triggerGapCountField", "1"},
        {"engineTempPoint1VoltsField", "0.00"}, {"engineTempPoint1TempField", "0"}, {"engineTempPoint2VoltsField", "0.00"},
        {"engineTempPoint2TempField", "0"},    {"airTempPoint1VoltsField", "0.00"}, {"airTempPoint1TempField", "0"},
        {"airTempPoint2VoltsField", "0.00"},   {"airTempPoint2TempField", "0"},     {"throttlePoint1VoltsField", "0.00"},
        {"throttlePoint1PercentField", "0"},   {"throttlePoint2VoltsField", "0.00"}, {"throttlePoint2PercentField", "0"},
        {"sensorDampingField", "1"},           {"tachoPulsesField", "1"},           {"dynamicFactor1Field", "1"},
        {"dynamicFactor2Field", "1"},          {"dynamicFactor1RpmField", "100"},   {"dynamicFactor2RpmField", "100"},
    };
    // Ties the table to the number of setup fields, so a field added to the program fails here
    // until it gets a row of its own.
    ASSERT_EQ(std::size(cases), size_t(editors::SETUP_FIELD_COUNT));
    Return();
    for (const Case& c : cases) EXPECT_EQ(pf::ControlText(Field(c.name)), c.shown) << c.name;
}

// One field typed at a time; all fields are validated on each Return, the others keep their
// texts. `stored` is the field's value in the setup record at `offset` (16-bit fields: `wide`).
TEST_F(SettingsFields, TypedTextIsReadScaledClampedStoredAndShown) {
    // The text in `shown` is made from the stored value and not from the typed one. Typing 1999
    // rpm stores 19 steps of 100, and the field then reads 1900.
    struct Case { const char* name; const char* typed; const char* shown; int offset; bool wide; int stored; };
    // Far beyond any integer type. The reader has to stop at its largest value, so that the clamp
    // afterwards yields the field's upper limit; a wrapped number could land anywhere in the
    // range, or below it.
    const char* thirtyDigits = "999999999999999999999999999999";
    // Steps differ by field. Coil time is stored in units of 250 µs: 8100 is clamped to 8000 and
    // stored as 32. Hysteresis and quick start use 20 rpm: 59 becomes 2 and shows as 40. Voltages
    // are hundredths in one byte, hence the upper end of 2.55. Temperatures are stored 20 higher,
    // so -15 becomes 5 and 80 becomes 100. Whole-number fields drop the remainder, while voltages
    // and dynamic factors round, so 2.5 becomes 3.
    const Case cases[] = {
        {"coilChargeTimeField", "8100", "8000", 14, false, 32},
        {"coilChargeTimeField", "2100", "2000", 14, false, 8},        // truncated to 250 µs
        {"coilChargeTimeField", "249", "250", 14, false, 1},
        {"cylinderOffset12Field", "181", "180", 0, false, 180},
        {"cylinderOffset12Field", "-1", "0", 0, false, 0},
        {"cylinderOffset23Field", "%101", "5", 1, false, 5},          // binary
        {"cylinderOffset23Field", "$B4", "180", 1, false, 180},       // hexadecimal
        {"sensorBeforeTdcField", "9", "10", 16, false, 10},
        {"sensorBeforeTdcField", "999", "180", 16, false, 180},
        {"limiterRpmField", "1999", "1900", 23, false, 19},
        {"limiterRpmField", "99999", "16000", 23, false, 160},
        {"limiterRpmField", "999", "1000", 23, false, 10},
        {"limiterAngleField", "91", "90", 24, false, 90},
        {"limiterAngleField", "$1E", "30", 24, false, 30},
        {"ignitionCutRpmField", "16099", "16000", 427, false, 160},
        {"ignitionCutRpmField", "0", "1000", 427, false, 10},
        {"limiterHysteresisField", "1010", "1000", 395, false, 50},
        {"limiterHysteresisField", "59", "40", 395, false, 2},
        {"limiterHysteresisField", "19", "20", 395, false, 1},
        {"output1LowerRpmField", "50", "100", 25, false, 1},
        {"output1UpperRpmField", "99999", "16000", 415, false, 160},
        {"output2LowerRpmField", "199", "100", 26, false, 1},
        {"output2UpperRpmField", "16100", "16000", 416, false, 160},
        {"injectionStartAngleField", "200", "180", 18, false, 180},
        {"injectionStartAngleField", "0", "0", 18, false, 0},
        {"startInjectionTimeField", "123456789012", "10000", 19, true, 10000},   // twelve digits
        {"startInjectionTimeField", "9999", "9999", 19, true, 9999},
        {"startInjectionRevsField", "11", "10", 21, false, 10},
        {"injectorCorrection1Field", "251", "250", 27, false, 250},
        {"injectorCorrection2Field", "250", "250", 28, false, 250},
        {"injectorCorrection3Field", "-5", "0", 29, false, 0},
        {"injectorSwitchTime1Field", "70000", "4000", 421, true, 4000},
        {"injectorSwitchTime2Field", "3999", "3999", 423, true, 3999},
        {"injectorSwitchTime3Field", thirtyDigits, "4000", 425, true, 4000},      // saturated, not wrapped
        {"quickStartRpmField", "5001", "5000", 22, false, 250},
        {"quickStartRpmField", "39", "20", 22, false, 1},
        {"triggerTeethField", "2", "3", 17, false, 3},
        {"triggerTeethField", "61", "60", 17, false, 60},
        {"triggerGapCountField", "3", "2", 417, false, 2},
        {"triggerGapCountField", "0", "1", 417, false, 1},
        {"engineTempPoint1VoltsField", "2.345", "2.35", 3, false, 235},         // halves away from zero
        {"engineTempPoint1VoltsField", "2.56", "2.55", 3, false, 255},
        {"engineTempPoint1VoltsField", "3", "2.55", 3, false, 255},
        {"engineTempPoint1VoltsField", "1", "1.00", 3, false, 100},
        {"engineTempPoint1TempField", "-30", "-20", 2, false, 0},
        {"engineTempPoint1TempField", "95", "80", 2, false, 100},
        {"engineTempPoint1TempField", "21.7", "21", 2, false, 41},               // integer reader
        {"engineTempPoint2VoltsField", "NaN", "0.00", 5, false, 0},
        {"engineTempPoint2VoltsField", "+Infinity", "2.55", 5, false, 255},
        {"engineTempPoint2TempField", "-99999999999999999999999999", "-20", 4, false, 0},
        {"engineTempPoint2TempField", "-15", "-15", 4, false, 5},
        {"airTempPoint1VoltsField", "0.145", "0.15", 7, false, 15},
        {"airTempPoint1VoltsField", "-infinity", "0.00", 7, false, 0},
        {"airTempPoint1TempField", thirtyDigits, "80", 6, false, 100},
        {"airTempPoint1TempField", "-20", "-20", 6, false, 0},
        {"airTempPoint2VoltsField", "2.5e0", "2.50", 9, false, 250},
        {"airTempPoint2VoltsField", "-0.004", "0.00", 9, false, 0},
        {"airTempPoint2VoltsField", "1e39", "2.55", 9, false, 255},             // beyond single precision
        {"airTempPoint2TempField", "$FFFFFFFFFFFFFFFFFFFFFFFF", "80", 8, false, 100},
        {"throttlePoint1VoltsField", "  1.005", "1.01", 11, false, 101},
        {"throttlePoint1VoltsField", "0.05", "0.05", 11, false, 5},
        {"throttlePoint1PercentField", "101", "100", 10, false, 100},
        {"throttlePoint1PercentField", "-1", "0", 10, false, 0},
        {"throttlePoint2VoltsField", "2,5", "2.00", 13, false, 200},            // the separator is "."
        {"throttlePoint2PercentField", "%1100100", "100", 12, false, 100},
        {"sensorDampingField", "300", "30", 420, false, 30},
        {"sensorDampingField", "0", "1", 420, false, 1},
        {"sensorDampingField", "12.9", "12", 420, false, 12},
        {"tachoPulsesField", "9", "8", 394, false, 8},
        {"tachoPulsesField", "0", "1", 394, false, 1},
        {"dynamicFactor1Field", "2.5", "3", 396, false, 3},
        {"dynamicFactor1Field", "2.49", "2", 396, false, 2},
        {"dynamicFactor1Field", "0.4", "1", 396, false, 1},
        {"dynamicFactor1Field", "25", "20", 396, false, 20},
        {"dynamicFactor1Field", "NaN", "1", 396, false, 1},
        {"dynamicFactor1Field", "+INFINITY", "20", 396, false, 20},
        {"dynamicFactor2Field", "-Infinity", "1", 397, false, 1},
        {"dynamicFactor2Field", "19.5", "20", 397, false, 20},
        {"dynamicFactor1RpmField", "20000", "16000", 398, false, 160},
        {"dynamicFactor1RpmField", "0", "100", 398, false, 1},
        {"dynamicFactor2RpmField", "150", "100", 399, false, 1},
        {"dynamicFactor2RpmField", "16000", "16000", 399, false, 160},
    };
    // The window is kept from case to case, so a field holds its last validated text while later
    // rows run. For the output limits the order of rows matters: each lower limit is validated at
    // 100 before its upper limit is raised to 16000, and so the exchange of reversed limits never
    // moves the value under test.
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.name) + " <- \"" + c.typed + "\"");
        Type(c.name, c.typed);
        Return();
        EXPECT_EQ(pf::ControlText(Field(c.name)), c.shown);
        const Bytes r = Record();
        // Wide fields are stored low byte first. 9999 is 0x270F, so offset 19 holds 0x0F and
        // offset 20 holds 0x27. The cast to int16_t restores the sign of the 16-bit value.
        const int value = c.wide ? int16_t(r[c.offset] | (r[c.offset + 1] << 8)) : r[c.offset];
        EXPECT_EQ(value, c.stored);
    }
}

TEST_F(SettingsFields, ReversedOutputLimitsAreExchangedWhateverTheMode) {
    // Each pair is typed into both outputs, so one row checks two independent exchanges. The mode
    // differs between rows to show that it has no influence on the ordering.
    struct Case { int mode; const char *lower, *upper, *shownLower, *shownUpper; };
    const Case cases[] = {
        {0, "5000", "3000", "3000", "5000"},
        {1, "5000", "100", "100", "5000"},     // the lower field typed above an upper 100
        {2, "4000", "4000", "4000", "4000"},   // equal limits stay
        {3, "99999", "", "100", "16000"},      // clamped first, then ordered
    };
    // In the last row 99999 is clamped to 16000 and the empty text becomes 100. Only then are the
    // two compared and exchanged, which gives 100 and 16000.
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.lower) + " / " + c.upper);
        orvlink::output1Mode = orvlink::output2Mode = uint8_t(c.mode);
        Type("output1LowerRpmField", c.lower);
        Type("output1UpperRpmField", c.upper);
        Type("output2LowerRpmField", c.lower);
        Type("output2UpperRpmField", c.upper);
        Return();
        EXPECT_EQ(pf::ControlText(forms::output1LowerRpmField), c.shownLower);
        EXPECT_EQ(pf::ControlText(forms::output1UpperRpmField), c.shownUpper);
        EXPECT_EQ(pf::ControlText(forms::output2LowerRpmField), c.shownLower);
        EXPECT_EQ(pf::ControlText(forms::output2UpperRpmField), c.shownUpper);
        // The stored values have to be ordered as well as the texts. In the first row they are 30
        // and 50, in steps of 100 rpm.
        EXPECT_LE(orvlink::output1LowerRpm, orvlink::output1UpperRpm);
        EXPECT_LE(orvlink::output2LowerRpm, orvlink::output2UpperRpm);
        EXPECT_EQ(orvlink::output1Mode, c.mode);
    }
}

TEST_F(SettingsFields, ValidationMirrorsIntoTheMainAndTestWindowsAndRedrawsTheBigDisplay) {
    Type("coilChargeTimeField", "");
    Type("sensorBeforeTdcField", "35");
    Type("limiterRpmField", "1999");
    Type("limiterAngleField", "12");
    // Started after the typing, so that whatever the journal holds later was drawn during the
    // validation.
    pf::TestStartJournal();
    // Focus lost by any control of the window validates as Return does.
    pf::TestPostEvent(pf::EV_CONTROL, forms::settingsWindow, forms::limiterAngleField, pf::SUB_LOST_FOCUS, 0);
    app::RunEventLoopPass();
    EXPECT_EQ(pf::ControlText(forms::coilChargeTimeField), "250");
    EXPECT_EQ(pf::ControlText(forms::testCoilChargeTimeField), "250");
    EXPECT_EQ(pf::ControlText(forms::testSensorBeforeTdcText), "35");
    EXPECT_EQ(pf::ControlText(forms::limiterRpmText), "1900");
    EXPECT_EQ(pf::ControlText(forms::limiterAngleText), "12");
    EXPECT_FALSE(pf::TestJournal(pf::CanvasTarget(forms::bigDisplayCanvas)).empty());

    // Return with nothing changed writes the same texts again and still redraws.
    pf::TestStartJournal();
    Return();
    EXPECT_EQ(pf::ControlText(forms::limiterRpmField), "1900");
    EXPECT_EQ(orvlink::limiterRpm, 19);
    EXPECT_FALSE(pf::TestJournal(pf::CanvasTarget(forms::bigDisplayCanvas)).empty());

    // Other events of the window validate nothing.
    Type("limiterRpmField", "5000");
    pf::TestPostEvent(pf::EV_MENU, forms::settingsWindow, 0, pf::SUB_NONE, 3);
    pf::TestPostEvent(pf::EV_CONTROL, forms::settingsWindow, forms::limiterRpmField, pf::SUB_CHANGE, 0);
    // Two events were posted, hence two passes. With one pass the second event could remain
    // queued, and the check would pass without its having been handled.
    app::RunEventLoopPass();
    app::RunEventLoopPass();
    EXPECT_EQ(orvlink::limiterRpm, 19);
}

TEST_F(SettingsFields, DisplayShowsStoredValuesScaledAndTheStartValuesAsTheyAre) {
    // The start-up values: zero limits and set points show as 0, 0.00 V and -20 °C.
    orvlink::output1LowerRpm = orvlink::output1UpperRpm = orvlink::output2LowerRpm = orvlink::output2UpperRpm = 0;
    orvlink::engineTempPoint1Volts = orvlink::engineTempPoint1Temp = 0;
    orvlink::throttlePoint2Volts = 5;
    // Stored steps that the display multiplies out: 32 * 250 = 8000 µs here, then 95 * 100 = 9500
    // rpm and 250 * 20 = 5000 rpm.
    orvlink::coilChargeTime = 32;
    orvlink::limiterRpm = 95;
    orvlink::quickStartRpm = 250;
    // The balance values are signed and shown unscaled. Their index runs from 1, in step with the
    // numbers in the control names.
    orvlink::injectorBalance[1] = -5;
    orvlink::injectorBalance[3] = 1234;
    orvlink::injectorSwitchTimeUs[2] = 640;
    orvlink::dynamicFactor2 = 7;
    editors::ShowSetupInSettingsWindow();
    struct Shown { int* control; const char* text; };
    // The last row is the mirrored limiter speed outside the settings window, which the display
    // has to fill together with the field itself.
    const Shown shown[] = {
        {&forms::output1LowerRpmField, "0"},       {&forms::output2UpperRpmField, "0"},
        {&forms::engineTempPoint1VoltsField, "0.00"}, {&forms::engineTempPoint1TempField, "-20"},
        {&forms::throttlePoint2VoltsField, "0.05"}, {&forms::coilChargeTimeField, "8000"},
        {&forms::limiterRpmField, "9500"},         {&forms::quickStartRpmField, "5000"},
        {&forms::injectorBalance1Text, "-5"},      {&forms::injectorBalance3Text, "1234"},
        {&forms::injectorSwitchTime2Field, "640"}, {&forms::dynamicFactor2Field, "7"},
        {&forms::limiterRpmText, "9500"},
    };
    for (const Shown& s : shown) EXPECT_EQ(pf::ControlText(*s.control), s.text) << pf::ControlName(*s.control);

    // The first validation brings the limits into range and keeps the set points.
    Return();
    // Zero lies below the lowest limit of 100 rpm, so both outputs move up to one step. The set
    // points 0.00 V and -20 °C are already the lower ends of their ranges and survive unchanged.
    EXPECT_EQ(pf::ControlText(forms::output1LowerRpmField), "100");
    EXPECT_EQ(pf::ControlText(forms::output2UpperRpmField), "100");
    EXPECT_EQ(orvlink::output1UpperRpm, 1);
    EXPECT_EQ(pf::ControlText(forms::engineTempPoint1VoltsField), "0.00");
    EXPECT_EQ(pf::ControlText(forms::engineTempPoint1TempField), "-20");
    EXPECT_EQ(orvlink::engineTempPoint1Temp, 0);
    EXPECT_EQ(orvlink::injectorBalance[1], -5) << "validation does not read the balance texts";
}

TEST_F(SettingsFields, ScalingOfTypedDecimalsKeepsTypedHalvesExact) {
    // A float cannot hold 2.345 exactly, and a plain multiplication by 100 may land beside 234.5.
    // The half must come out exact, since the later rounding turns it into 235; slightly less
    // would give 234. That is why the comparison is EXPECT_EQ without a tolerance.
    struct Case { float x; int decimals; double scaled; };
    // The last case exceeds the range of float after scaling, so the result has to be computed as
    // a double: 3e38 times 100 is 3e40 and not infinity.
    const Case cases[] = {{2.345f, 2, 234.5}, {0.145f, 2, 14.5}, {1.005f, 2, 100.5},
                          {-2.5f, 0, -2.5},   {0.0f, 2, 0.0},    {3e38f, 2, 3e40}};
    for (const Case& c : cases) EXPECT_EQ(editors::ScaleTypedDecimal(c.x, c.decimals), c.scaled) << c.x;
}

}  // namespace
