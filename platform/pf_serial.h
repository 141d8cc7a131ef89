// Serial ports through POSIX termios. Port numbers start at 1 (0 = none).
// Only terminal devices are opened (never a regular file, never created), exclusively
// (TIOCEXCL), raw, non-blocking. Counts are the kernel's, live at the moment of the call.
#pragma once

#include <vector>

#include "platform/pf_types.h"

namespace pf {

enum Parity { PARITY_NONE = 0, PARITY_EVEN = 1, PARITY_ODD = 2 };
enum Handshake { HS_NONE = 0, HS_RTS_CTS = 1, HS_XON_XOFF = 2 };
struct SerialSettings {
    int baud = 57600;           // bits per second; rates without a termios constant fail the open
    int parity = PARITY_NONE;   // PARITY_*
    int dataBits = 8;           // 5..8
    int stopBits = 2;           // 1 or 2
    int handshake = HS_NONE;    // HS_*
    int inputBuffer = 254;      // requested driver buffer; recorded, the tty layer keeps ~4 KiB anyway
    int outputBuffer = 254;     // requested driver buffer; recorded only
};

// [SECTION] port list
// Candidates in this order, each group in name order: ttyUSB*, ttyACM*, tty.*, ttyAMA*, rfcomm*,
// ttyS* (only real UARTs: TIOCGSERIAL type != PORT_UNKNOWN), then serial/by-id/*. Folders are
// skipped; tty, tty<digit>..., console, ptmx and pts/ never appear. A test override replaces the scan.
std::vector<Text> SerialCandidatePaths();
std::vector<Text> SerialCandidatePathsIn(const Text& devRoot);    // same scan below another root ("/dev" normally);
                                                                  // a ttyS* that is not a device is kept
bool SerialIsTerminal(const Text& path);    // opens O_NOCTTY|O_NONBLOCK, isatty, closes; settings unchanged
void SetSerialCandidatesOverride(const std::vector<Text>& paths); // tests: the list SerialCandidatePaths returns
void ClearSerialCandidatesOverride();

// [SECTION] port
int  SerialOpen(const Text& path, const SerialSettings& settings);   // port number, 0 on failure
void SerialClose(int port);
bool SerialIsOpen(int port);
Text SerialPathOf(int port);
int  SerialWrite(int port, const void* data, int count);  // hands all bytes to the driver (waits at most 200 ms in
                                                          // all when it is full); returns the count accepted
bool SerialDrain(int port, int timeoutMs);                // waits until every written byte left the driver;
                                                          // false when the time ran out or the port is not open
int  SerialRead(int port, void* data, int count);         // never waits; 0..count (0 also for EIO: unplugged)
int  SerialInputCount(int port);                          // bytes received and not read yet
int  SerialOutputCount(int port);                         // bytes written and not transmitted yet
void SerialPause(int microseconds);                       // gives the CPU away for about that long (1..100000 µs;
                                                          // the kernel may add its timer slack), 0: only to the
                                                          // threads ready to run; runs no event loop
void SerialWaitForInput(int port, int count, int maxMicros);   // sleeps until at least count bytes wait or maxMicros
                                                          // passed (returns at once when they wait already, may
                                                          // return earlier); runs no event loop

}  // namespace pf
