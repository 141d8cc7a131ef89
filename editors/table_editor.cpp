// Index:
//   [SECTION] State          edit mode, edit points, the edit-key table
//   [SECTION] Tables         value access through clamped edit points, sending
//   [SECTION] Key operations select, end, move, raise, lower, block, typed value
//   [SECTION] Read-outs and cursor
#include "editors/table_editor.h"

#include "app/globals.h"
#include "app/main_window.h"
#include "app/messages.h"
#include "app/settings.h"
#include "editors/map_geometry.h"
#include "forms/Hauptdialog.h"
#include "link/protocol.h"
#include "link/setup_block.h"
#include "platform/pf.h"

namespace editors {

// [SECTION] State

int32_t editMode = 0;
// Edit points may hold any number: the code below clamps them to the table before using them as an
// index, and a move writes the clamped result back.
int32_t mapEditCol = 0;
int32_t mapEditRow = 0;
int32_t airTempEditIndex = 0;
int32_t ignitionEditIndex = 0;
int32_t engineTempEditIndex = 0;
// Size of the last change made by a value key or the block command, kept after the key is handled.
int32_t editStep = 0;
int32_t editCursorX = 0, editCursorY = 0;

// Resets the variables only. Key bindings and read-out texts stay as they are; EndTableEdit is the
// one that removes them.
void ResetEditorState() {
    editMode = 0;
    mapEditCol = mapEditRow = 0;
    airTempEditIndex = ignitionEditIndex = engineTempEditIndex = 0;
    editStep = 0;
    editCursorX = editCursorY = 0;
}

namespace {

using orvlink::MAP_COLUMNS;
using orvlink::MAP_ROWS;
using orvlink::CURVE_POINTS;

// One table serves both binding and unbinding, so a key added here is also released when editing
// ends.
struct EditKey {
    int keyCombo;
    int item;
};
// "plus key" and "minus key" are the keypad keys, 187 and 189 the main-keyboard ones.
const EditKey kEditKeys[12] = {
    {pf::KEY_LEFT, ITEM_LEFT},
    {pf::KEY_RIGHT, ITEM_RIGHT},
    {pf::KEY_UP, ITEM_UP},
    {pf::KEY_DOWN, ITEM_DOWN},
    {pf::KEY_ADD, ITEM_PLUS},
    {pf::KEY_OEM_PLUS, ITEM_OEM_PLUS},
    {pf::KEY_ADD | pf::WITH_SHIFT, ITEM_SHIFT_PLUS},
    {pf::KEY_OEM_PLUS | pf::WITH_SHIFT, ITEM_SHIFT_OEM_PLUS},
    {pf::KEY_SUBTRACT, ITEM_MINUS},
    {pf::KEY_OEM_MINUS, ITEM_OEM_MINUS},
    {pf::KEY_SUBTRACT | pf::WITH_SHIFT, ITEM_SHIFT_MINUS},
    {pf::KEY_OEM_MINUS | pf::WITH_SHIFT, ITEM_SHIFT_OEM_MINUS},
};


// [SECTION] Tables

int MapCol() { return ClampInt(mapEditCol, 0, MAP_COLUMNS - 1); }
int MapRow() { return ClampInt(mapEditRow, 0, MAP_ROWS - 1); }

// What the shared key code needs to know about a curve. The members point at the live setup array,
// edit index and check box handle, so one static entry per curve stays current.
struct CurveTable {
    uint8_t* data;
    int32_t* editIndex;
    int* autoCheck;
    char letter;                       // "T", "Z", "M"
    // Exclusive bound: with 151 and step 1 the last raise is 149 to 150. With step 10, 140 still
    // goes to 150 but 141 stays, so no raise passes 150.
    int32_t raiseBound;                // + raises while v < bound - step
    const char* message;
};

// The curve in edit, nullptr for the map or none.
const CurveTable* CurveInEdit() {
    static const CurveTable air = {orvlink::airTempCurve, &airTempEditIndex, &forms::airTempAutoCheck, 'T', 151,
                                   "Einspritzkorrekturkennlinie(ASLT) aktualisiert"};
    static const CurveTable ignition = {orvlink::ignitionCurve, &ignitionEditIndex, &forms::ignitionAutoCheck, 'Z', 51,
                                        "Zündkennlinie aktualisiert"};
    static const CurveTable engine = {orvlink::engineTempCurve, &engineTempEditIndex, &forms::engineTempAutoCheck, 'M',
                                      151, "Einspritzkorrekturkennlinie(MT) aktualisiert"};
    // The modes do not follow the order of the menu cases: 3 is the ignition curve and 4 the
    // engine temperature curve.
    switch (editMode) {
        case 2: return &air;
        case 3: return &ignition;
        case 4: return &engine;
        default: return nullptr;
    }
}

// Returns a reference into the setup array, so assigning to it changes the setup at once.
uint8_t& CurvePoint(const CurveTable& t) { return t.data[ClampInt(*t.editIndex, 0, CURVE_POINTS - 1)]; }

// Writes "K" for (col, row) when sending is allowed; true when it was written.
bool SendMapPoint(int col, int row) {
    // Sends what the map holds at this moment, so callers must store the new value first.
    return orvlink::WriteMapPointCommand(col, row, orvlink::injectionMap[col][row]);
}

pf::Text PointText(int col, int row) {
    return "Einspritzkennfeld aktualisiert (" + pf::FormatWhole(col) + ":" + pf::FormatWhole(row) + ")";
}

// Step of a value key: 1, or 10 with Shift.
int32_t KeyStep() {
    // Shift is not queried here: the shifted keys are bound as items of their own, and the item
    // alone decides the step.
    const int item = app::currentMenuItem;
    return (item == ITEM_SHIFT_PLUS || item == ITEM_SHIFT_MINUS || item == ITEM_SHIFT_OEM_PLUS ||
            item == ITEM_SHIFT_OEM_MINUS) ? 10 : 1;
}

// Applies +step (raise) or -step (lower) to the point of the table in edit and sends it.
void ChangeTableValue(bool raise) {
    // A change is all or nothing: a step that would cross a bound is refused, not shortened. The
    // new value is stored before it is sent and stays stored if nothing was written; only the
    // message depends on the write.
    editStep = KeyStep();
    if (editMode == 1) {
        // Multiplies the key's step, giving 100 for a plain key and 1000 with Shift.
        if (pf::IsTicked(forms::mapX100Check)) editStep *= 100;
        const int col = MapCol(), row = MapRow();
        uint16_t& v = orvlink::injectionMap[col][row];
        // Raising keeps the result below the limit: at a limit of 5000 and step 100, 4899 becomes
        // 4999 but 4900 stays. Lowering may reach exactly 0 and cannot wrap the unsigned value.
        if (raise ? int32_t(v) < app::mapValueLimitUs - editStep : int32_t(v) >= editStep) {
            v = uint16_t(raise ? v + editStep : v - editStep);
            if (SendMapPoint(col, row)) app::ShowMessage("Einspritzkennfeld aktualisiert");
        }
    } else if (const CurveTable* t = CurveInEdit()) {
        uint8_t& v = CurvePoint(*t);
        // Same rule for a curve byte: with step 10 a value of 10 falls to 0, while 5 stays 5.
        if (raise ? int32_t(v) < t->raiseBound - editStep : int32_t(v) >= editStep) {
            v = uint8_t(raise ? v + editStep : v - editStep);
            const int index = ClampInt(*t->editIndex, 0, CURVE_POINTS - 1);
            if (orvlink::WriteCurvePointCommand(t->letter, index, v)) app::ShowMessage(t->message);
        }
    }
    ClearInactiveCursorTexts();
}

}  // namespace

// [SECTION] Key operations

void SelectEditTable() {
    for (const EditKey& k : kEditKeys) pf::BindTextKey(forms::mainWindow, k.keyCombo, k.item);
    // An entry field keeps the edit keys as text: the keys that follow are meant for the table.
    if (pf::ControlKindOf(pf::FocusedControl(forms::mainWindow)) == pf::CK_ENTRY) pf::FocusControl(forms::mapCanvas);
    // Any other menu item leaves the current mode unchanged, although the keys have been bound by
    // then.
    switch (app::currentMenuItem) {
        case app::MENU_EDIT_MAP:
            app::ShowMessage("Einspritzung zu Drehzahl und Drosselklappe bearbeiten");
            editMode = 1;
            break;
        case app::MENU_EDIT_AIR_TEMP:
            app::ShowMessage("Einspritzkorrektur nach Ansauglufttemperatur bearbeiten");
            editMode = 2;
            break;
        case app::MENU_EDIT_ENGINE_TEMP:
            app::ShowMessage("Einspritzkorrektur nach Motortemperatur bearbeiten");
            editMode = 4;
            break;
        case app::MENU_EDIT_IGNITION:
            app::ShowMessage("Zündung zu Drehzahl bearbeiten");
            editMode = 3;
            break;
        default:
            break;
    }
    ClearInactiveCursorTexts();
}

// The mode must be 0 before the texts are cleared, since the table in edit would otherwise keep
// its read-outs.
void EndTableEdit() {
    app::ShowMessage("Kennfeld bearbeiten beendet");
    editMode = 0;
    ClearInactiveCursorTexts();
    for (const EditKey& k : kEditKeys) pf::UnbindKey(forms::mainWindow, k.keyCombo);
}

// Arrow keys move the point one step and stop at the table's edge without wrapping. While the
// table's "auto" box is ticked they do nothing. Curves react to left and right only.
void MoveEditPoint() {
    const int item = app::currentMenuItem;
    if (editMode == 1) {
        if (!pf::IsTicked(forms::mapAutoCheck)) {
            const int col = MapCol(), row = MapRow();
            if (item == ITEM_LEFT && col > 0) mapEditCol = col - 1;
            else if (item == ITEM_RIGHT && col < MAP_COLUMNS - 1) mapEditCol = col + 1;
            else if (item == ITEM_UP && row < MAP_ROWS - 1) mapEditRow = row + 1;   // higher throttle
            else if (item == ITEM_DOWN && row > 0) mapEditRow = row - 1;
        }
    } else if (const CurveTable* t = CurveInEdit()) {
        if (!pf::IsTicked(*t->autoCheck)) {
            const int index = ClampInt(*t->editIndex, 0, CURVE_POINTS - 1);
            if (item == ITEM_LEFT && index > 0) *t->editIndex = index - 1;
            else if (item == ITEM_RIGHT && index < CURVE_POINTS - 1) *t->editIndex = index + 1;
        }
    }
    ClearInactiveCursorTexts();
}

void IncreaseTableValue() { ChangeTableValue(true); }
void DecreaseTableValue() { ChangeTableValue(false); }

// Changes the rectangle from (0, 0) up to and including the edit point: at column 3, row 2 that is
// 4 x 3 = 12 points. It works only in map mode with the "Start" box ticked.
void ChangeMapBlock() {
    if (editMode != 1 || !pf::IsTicked(forms::mapStartCheck)) return;
    const bool raise = app::currentMenuItem == app::MENU_MAP_BLOCK_UP;
    editStep = pf::IsTicked(forms::mapX100Check) ? 100 : 10;
    const int lastCol = MapCol(), lastRow = MapRow();
    for (int c = 0; c <= lastCol; ++c) {
        for (int r = 0; r <= lastRow; ++r) {
            uint16_t& v = orvlink::injectionMap[c][r];
            // Unlike the single-point keys, the block cuts a step off at the bounds: with step 10
            // a value of 7 becomes 0, and one near the top becomes MAP_VALUE_MAX_US.
            if (raise) v = int32_t(v) < MAP_VALUE_MAX_US - editStep ? uint16_t(v + editStep) : uint16_t(MAP_VALUE_MAX_US);
            else v = int32_t(v) > editStep ? uint16_t(v - editStep) : uint16_t(0);
            // Each point goes out as its own command, even if its value was already at the bound.
            if (SendMapPoint(c, r)) app::ShowMessage(PointText(c, r));
        }
    }
}

void EnterMapValue() {
    if (editMode != 1) return;
    // Column and row are fixed before the box opens, so the answer goes to the point whose value
    // was offered.
    const int col = MapCol(), row = MapRow();
    uint16_t& v = orvlink::injectionMap[col][row];
    pf::Text answer;
    // Closing the box without OK keeps the point as it was and sends nothing.
    if (!pf::AskTextAccepted("Eingabe", "Einspritzwert [µs]:", pf::FormatWhole(v), false, &answer)) return;
    // Limited while still 64 bits wide: narrowing first would turn a typed 70000 into 4464.
    int64_t typed = pf::ReadWhole(answer);
    if (typed < 0) typed = 0;
    if (typed > MAP_VALUE_MAX_US) typed = MAP_VALUE_MAX_US;
    v = uint16_t(typed);
    if (SendMapPoint(col, row)) app::ShowMessage(PointText(col, row));
}

// [SECTION] Read-outs and cursor

void ClearInactiveCursorTexts() {
    // Leaves the texts of the table in edit alone and empties the other groups; in mode 0 all four
    // are emptied.
    if (editMode != 1) {
        pf::SetControlText(forms::mapRpmText, "");
        pf::SetControlText(forms::mapThrottleText, "");
        pf::SetControlText(forms::mapValueText, "");
    }
    if (editMode != 2) {
        pf::SetControlText(forms::airTempCurveTempText, "");
        pf::SetControlText(forms::airTempCurveValueText, "");
    }
    if (editMode != 3) {
        pf::SetControlText(forms::ignitionCurveRpmText, "");
        pf::SetControlText(forms::ignitionCurveValueText, "");
    }
    if (editMode != 4) {
        pf::SetControlText(forms::engineTempCurveTempText, "");
        pf::SetControlText(forms::engineTempCurveValueText, "");
    }
}

// Needs an open drawing and editCursorX and editCursorY already set for it. Two circles of size 3
// and 4 share that centre.
void DrawEditCursor() {
    const pf::Colour red = pf::Rgb(255, 0, 0);
    pf::SetOutlineMode(true);   // stays on; the caller ends the drawing right after
    pf::DrawCircle(editCursorX, editCursorY, 3, red);
    pf::DrawCircle(editCursorX, editCursorY, 4, red);
}

}  // namespace editors
