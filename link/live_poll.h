// Live-value poll of one COM tick: "D" into the live variables and the main window's read-outs,
// power-run sampling, trigger checks, learned map ("G"), live edit-point follow, sensor voltages
// ("A") and, while the expert window is open, link timing and expert values ("P").
#pragma once

namespace orvlink {

// One COM tick; does nothing unless isIdentified = 1. Called on timer 1 when no update runs.
void PollLiveData();

// Steps (called by PollLiveData in its order; public for tests).
void ReadLiveValues();       // "D" + WaitForAnswer(41, "d"); on success reads and spreads the 40 bytes
void SamplePowerRun();       // while a power run records
void ReadLearnedMap();       // "G" while learning and its map display is ticked
void FollowLiveEditPoint();  // the table in edit follows the engine while its "auto" box is ticked
void ReadSensorVoltages();   // "A" while the settings window is open; also after a failed "D" (the poll
                             // checked the identification when it began)

}  // namespace orvlink
