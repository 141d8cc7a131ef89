// Learning window procedures: its event procedure and the fill from the setup's learning fields.
#pragma once

namespace tools {

void HandleLearnWindowEvents();        // common rules, validation (items 1, 2, focus lost), the boxes
void ValidateLearningFields();         // every field to its range, low/high pairs ordered, big display redrawn
void ToggleLearningActive();           // "Lernen aktiv": learningActive, "W" 8 while identified
void SelectLearnLambdaProbes();        // learnLambdaMask from the three "Lambda" boxes
void ShowLearningParameters();         // learning fields of the setup into the window

}  // namespace tools
