// Learning window form (minimal form until the device tools are built): the window with its
// scroll area and the learning-parameter fields.
#pragma once

namespace forms {

extern int learnWindow;                // window number
extern int learnScrollArea;            // inner size 505 x 305
extern int learnActiveCheck;           // "Lernen aktiv"
extern int showLearnedMapCheck;        // "Kennfeldaktualisierung in ORVtuning zeigen"
extern int learnMinTempField, learnChangeRateField, learnRpmLowField, learnRpmHighField;
extern int learnThrottleLowField, learnThrottleHighField, learnLambdaTargetField, learnIncrementField;
extern int learnLambda1Check, learnLambda2Check, learnLambda3Check;

void OpenLearningWindow(int x, int y, int width, int height);

}  // namespace forms
