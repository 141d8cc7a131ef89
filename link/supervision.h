// Answer wait, link supervision (port switch, identification, status messages, quit question)
// and the serial port list of the main window.
#pragma once

#include <cstdint>

#include "platform/pf_types.h"

namespace orvlink {

constexpr int ANSWER_WAIT_MS = 100;
// The answer wait sleeps (first for the wire time of the answer, then until more bytes arrive)
// until this many bytes are missing, then checks without sleeping for at most
// ANSWER_AWAKE_LIMIT_US, then sleeps to the end.
constexpr int ANSWER_AWAKE_LAST_BYTES = 1;
constexpr int ANSWER_AWAKE_LIMIT_US = 300;
constexpr int WIRE_BYTE_US = 190;   // one byte at 57600 baud, 11 bits (8N2), rounded down

// Time spent waiting for the controller since start, ns (steady clock): every WaitForAnswer
// and the learned map's fixed pause; the rest of a poll is its own work (poll benchmark).
extern int64_t wireWaitTotalNs;

// Waits (sleeping between the checks while bytes are missing, never running the event loop)
// until exactly `count` bytes wait at the link's port, at most ANSWER_WAIT_MS. Clears
// linkStatus first. With a non-empty echo, consumes the first byte and checks it: a wrong
// echo sets LINK_WRONG_ANSWER and clears isIdentified. A timeout sets LINK_TIMEOUT. Reports
// "Antwort dauert zu lange (<echo>)" / "unbekannte Antwort (<echo>)".
void WaitForAnswer(int count, const pf::Text& echo);

// On every timer event, last: port switch by the "COM" box, identification with "I",
// status handling with its messages, the quit question.
void SuperviseSerialLink();

// Fills the main window's port list with the openable serial devices and selects the first.
// Candidates are probed without changing their settings (terminal check); the port the link
// has open is listed without probing. The port named by the settings file
// (app::storedComPortPath) that is a terminal but not in the scan is added and selected.
void ListSerialPorts();

// Selects `path` in the port list (the port stored in the settings file). A path missing from
// the list is added when it is a terminal device (e.g. a /dev/serial/by-id name). Returns false (selection unchanged) when it is neither listed nor a terminal.
bool SelectPortInList(const pf::Text& path);

// Writes the identity into the test window's "verbundene ORV" column and the main window's
// hardware and software texts.
void ShowIdentity();
// Empties the identity (restart count 0).
void ClearIdentity();
// Not identified any more: the identity emptied and shown, so the next supervision asks "I".
void DropIdentification();

}  // namespace orvlink
