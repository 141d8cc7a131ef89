// Learning window form: the window with its scroll area, the learning-parameter fields in the
// frames "Lerngrenzen", "Lernziel" and "Lernfähigkeit", and the two boxes.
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
