// Minimal form until the setup editors are built: no key changes a table yet.
#include "editors/table_editor.h"

#include "forms/Hauptdialog.h"
#include "platform/pf.h"

namespace editors {

int32_t editMode = 0;
int32_t mapEditCol = 0;
int32_t mapEditRow = 0;
int32_t airTempEditIndex = 0;
int32_t ignitionEditIndex = 0;
int32_t engineTempEditIndex = 0;
int32_t editStep = 0;
int32_t editCursorX = 0, editCursorY = 0;

void ResetEditorState() {
    editMode = 0;
    mapEditCol = mapEditRow = 0;
    airTempEditIndex = ignitionEditIndex = engineTempEditIndex = 0;
    editStep = 0;
    editCursorX = editCursorY = 0;
}

void SelectEditTable() {}
void EndTableEdit() {}
void MoveEditPoint() {}
void IncreaseTableValue() {}
void DecreaseTableValue() {}
void ChangeMapBlock() {}
void EnterMapValue() {}

void ClearInactiveCursorTexts() {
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

void DrawEditCursor() {}

}  // namespace editors
