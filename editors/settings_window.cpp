/*
 * Moves setup values between the setup variables and the controls of the settings window. The
 * event procedure looks at the current event: a lost focus or one of two menu items validates the
 * whole set of fields, and a click on an option stores its value. Both then redraw the static part
 * of the big display. The setup variables are the shared state; field texts are rewritten from
 * them after each validation, so the window shows what was kept and not what was typed.
 */
#include "editors/settings_window.h"

#include <utility>

#include "app/big_display.h"
#include "app/globals.h"
#include "app/registry.h"
#include "editors/settings_fields.h"
#include "forms/Einstellungendialog.h"
#include "forms/Hauptdialog.h"
#include "forms/Testdialog.h"
#include "link/setup_block.h"
#include "platform/pf.h"

namespace editors {

namespace {

// Shows the stored value, so an entry that was cut, rounded or clamped appears in its kept form.
void WriteFieldTexts() {
    for (const SetupFieldRow& row : setupFieldTable)
        pf::SetControlText(*row.control, TextOfStoredValue(row, ReadSetupVariable(row.target)));
}

// The limiter speed is stored in hundreds: 65 is shown as 6500.
void WriteLimiterRpmText() {
    pf::SetControlText(forms::limiterRpmText, pf::FormatWhole(int64_t(orvlink::limiterRpm) * 100));
}

// Exchanged whatever the output's mode; equal limits stay.
void OrderLimits(uint8_t& lower, uint8_t& upper) {
    if (lower > upper) std::swap(lower, upper);
}

// A lost focus counts for whichever control it comes from, since validation reads the whole table
// anyway.
bool IsValidationEvent() {
    if (app::currentEvent == pf::EV_MENU) return app::currentMenuItem == 1 || app::currentMenuItem == 2;
    return app::currentEvent == pf::EV_CONTROL && app::currentEventType == pf::SUB_LOST_FOCUS;
}

// Lets the event procedure skip the store and the redraw for clicks on other controls.
bool IsOptionOfWindow(int control) {
    for (const SetupOptionGroup& group : setupOptionGroups)
        for (int i = 0; i < group.optionCount; ++i)
            if (*group.options[i] == control) return true;
    return false;
}

}  // namespace

void ShowSetupInSettingsWindow() {
    WriteFieldTexts();
    // Slot 0 is a filler so that the index matches the injector numbers 1 to 3.
    const int balances[4] = {0, forms::injectorBalance1Text, forms::injectorBalance2Text, forms::injectorBalance3Text};
    for (int i = 1; i <= 3; ++i) pf::SetControlText(balances[i], pf::FormatWhole(orvlink::injectorBalance[i]));
    WriteLimiterRpmText();
    for (const SetupOptionGroup& group : setupOptionGroups) {
        const int32_t stored = ReadSetupVariable(group.target);
        // In a nonZeroSelectsOne group a stored 5 selects option 1. In the other groups it is
        // compared with optionCount, so 3 in a group of three options selects nothing.
        const int32_t selected = group.nonZeroSelectsOne ? (stored != 0 ? 1 : 0) : stored;
        // A code no option carries leaves the group's selection as it was.
        if (selected >= 0 && selected < group.optionCount) pf::SetControlState(*group.options[selected], 1);
    }
    pf::SetControlState(forms::addStartInjectionCheck, orvlink::addStartInjection != 0 ? 1 : 0);
}

void ValidateSetupFields() {
    for (const SetupFieldRow& row : setupFieldTable)
        WriteSetupVariable(row.target, StoredValueOfText(row, pf::ControlText(*row.control)));
    // Must come after all fields are stored and before the texts are written: limits of 70 and 50
    // are exchanged here, and the fields then show them as 5000 and 7000.
    OrderLimits(orvlink::output1LowerRpm, orvlink::output1UpperRpm);
    OrderLimits(orvlink::output2LowerRpm, orvlink::output2UpperRpm);
    WriteFieldTexts();
    WriteLimiterRpmText();
    pf::SetControlText(forms::limiterAngleText, pf::FormatWhole(orvlink::limiterAngle));
    // Same factor as the unit of the coil charge time row, so the test window shows the same
    // number as the settings field.
    const pf::Text coilText = pf::FormatWhole(int64_t(orvlink::coilChargeTime) * 250);
    pf::SetControlText(forms::testCoilChargeTimeField, coilText);
    pf::SetControlText(forms::testSensorBeforeTdcText, pf::FormatWhole(orvlink::sensorBeforeTdc));
}

void ApplySetupOptionButtons() {
    const int control = pf::EventControl();
    for (const SetupOptionGroup& group : setupOptionGroups)
        for (int i = 0; i < group.optionCount; ++i)
            if (*group.options[i] == control) WriteSetupVariable(group.target, i);
}

void HandleSettingsWindowEvents() {
    app::ApplyCommonWindowRules(forms::settingsWindow, forms::settingsScrollArea, &app::isSettingsWindowOpen);
    if (IsValidationEvent()) {
        ValidateSetupFields();
        app::DrawBigDisplayStatic();
    }
    // Outside control events the handle is 0, which keeps a menu event from being matched against
    // a control.
    const int control = app::currentEvent == pf::EV_CONTROL ? pf::EventControl() : 0;
    if (control != 0 && app::currentEventType == pf::SUB_LEFT_CLICK && IsOptionOfWindow(control)) {
        ApplySetupOptionButtons();
        app::DrawBigDisplayStatic();
    }
    // The state is read back from the control rather than toggled, so repeated events for the same
    // check box do no harm.
    if (control != 0 && control == forms::addStartInjectionCheck)
        orvlink::addStartInjection = pf::ControlState(forms::addStartInjectionCheck) == 1 ? 1 : 0;
    // Comes last, after the fields have been read and stored for this event.
    app::HideWindowIfClosed(forms::settingsWindow, app::isSettingsWindowOpen);
}

}  // namespace editors
