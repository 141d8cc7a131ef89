// Simulated ORV controller on a pseudo-terminal: a peer on the wire for end-to-end tests
// and for trying the program without hardware (CLI orv-sim).
//
// Index
//   Overview and timing
//   Control commands (OrvSim::Command and the CLI's stdin)
//   Event log lines
//   class OrvSim
//
// [SECTION] Overview and timing
// Start() opens a pty (raw), keeps the slave fd open for the whole life of the simulator
// (the program may open, close and reopen the slave path; the master never sees EIO) and
// runs one worker thread: a ppoll() loop on the master, timers and the answer queue. The
// simulator never reads the slave; it only reads its termios (TERMIOS line).
// Times are CLOCK_MONOTONIC in ms (µs resolution) since Start().
// Answers leave `latency` ms (default 1) after the end of the request and are built from
// the state at that time. Without pacing an answer is one write(); with pacing bytes leave
// one by one every 11/57600 s (0.19097 ms).
// Modes: app, restarting (input dropped), entering-bl (after "U"), bl-wait, bl-recv,
// bl-done (flashing, input dropped).
//
// Application protocol: requests I D A P G L answer i(24) d(41) a(7) p(35) g(307) l(430);
// setting commands S(429) K(4) T Z M W(2) V(3) X(1) E N U(0) take their payload, which
// must complete within the payload timeout (default 1000 ms from the letter). Every other
// byte is logged "RX unknown 0xNN" and dropped.
// Boot loader: 0x7B -> 0x7B; 0x00 -> NAK (0x15), expects block 1; frames of 132 bytes
// 01 n n+1 data[128] sum; ACK 0x06 / NAK 0x15; 0x04 EOT -> ACK, flash, restart; 0x18 CAN.
//
// [SECTION] Control commands
// One command a line; Command() answers "OK" or "ERR <why>". Hex arguments are pairs of
// hex digits, with or without blanks ("4f52" or "4f 52").
//   set identity [type=T] [hw=H] [sw=S] [bl=B] [restarts=N]  fields padded with blanks
//                                             to 12/3/3/3 characters (longer ones cut)
//   identity-raw <21 bytes hex>               the 21 identification text bytes as given
//   set restarts <n>                          restart count (u16)
//   set live <name>=<v> ...                   live record fields (raw values, see below);
//                                             these are the configured values a restart
//                                             returns to; deviceTime=<v> lets the clock
//                                             run on from v (10 µs units)
//   freeze-time <v> | run-time                freeze deviceTime at v / let it run again
//   ramp rpm <from> <to> <rate> | ramp off    "d" answers carry an engine speed that runs
//                                             from <from> to <to> at <rate> rpm/s from now
//                                             and then stays at <to> (set live rpm is kept
//                                             underneath and returns after "ramp off")
//   set sensors <engine> <air> <throttle>     raw counts of the "a" answer
//   set expert <34 bytes hex>                 the "p" data bytes
//   set setup <offset>=<byte> ...             working setup bytes (byte decimal or 0xNN)
//   set eeprom <offset>=<byte> ...            EEPROM setup bytes
//   load setup <file>                         429-byte file into working and EEPROM
//   dump setup|eeprom|image <file>            write working setup, EEPROM or firmware image
//   set latency <ms> | set pace on|off | set payload-timeout <ms>
//   set restart-ms <ms> | set erase-ms <ms> | set enter-bl-ms <ms> | set flash-ms <ms>
//   set boot-window-ms <ms> | set bl-timeout-ms <ms> | set erase-fill <byte>
//   set sw-after-update <text>|none           software version after a firmware update
//   set learn-step on|off                     "G" first adds learnIncrementUs to the cell
//                                             under rpm/throttle when learningActive = 1
//   fault <letter> <mode>... [count|persist]  letter I D A P G L (either case); modes:
//        silent | echo=<hex> | extra=<n> (n x 0xAA in the same write) | short=<n> |
//        delay=<ms> (in place of the latency) | split=<n>@<ms> | none (clear);
//        count = next requests affected (default 1); several modes combine
//   inject <hex...>                           unasked bytes, written at once
//   mode app|bl|restart                       force a mode (restart = as "N")
//   bl nak-first <k>                          NAK the next k valid in-order frames
//   bl no-wake on|off                         never answer 0x7B
//   bl ack-after-zero on|off                  answer 0x00 with ACK instead of NAK
//   bl corrupt-ack [k]                        send 0x55 in place of the next k ACKs
//   bl double-response [k|persist]            send the next k responses twice
//   bl none                                   clear all boot-loader faults
//   bl expect <file>                          compare the image (now if an EOT was seen,
//                                             else at EOT): "BL image match" or
//                                             "BL image mismatch at <offset>"; the file is
//                                             padded with 0xFF to the image's length
//   termios                                   log the slave's termios now; the next
//                                             received byte logs them again too
//   help                                      the list above (CLI)
// Live field names (offset, width; multi-byte fields big-endian on the wire):
//   rpm 0/2 spare 2/2 throttle 4/1 engineTemp 5/1 airTemp 6/1 ignitionBase 7/1
//   ignitionAngle 8/1 injectionBase 9/2 airCorr 11/1 engineCorr 12/1 injectionTime 13/2
//   out1 15/1 out2 16/1 in1 17/1 in2 18/1 in3 19/1 lambda1 20/2 lambda2 22/2 lambda3 24/2
//   testIgnitionMode 26/1 signalOk 27/1 teethCounted 28/1 revolutionTeeth 29/1
//   toothTime 30/2 gapTime 32/2 deviceTime 34/4 limiter 38/1 cut 39/1
//
// [SECTION] Event log lines (Event::text; Log() prefixes "<t_ms 3 decimals> ")
//   TERMIOS speed=57600 cs8=1 cstopb=1 parenb=0 crtscts=0 icanon=0 echo=0 ixon=0
//        at the first received byte, then whenever the termios seen at a byte change
//   RX I                                      a request
//   RX K 11 09 dc 05 gap=20.4 maxgap=0.0      a setting command: hex payload, ms from the
//                                             letter to the first payload byte, largest
//                                             gap inside the payload ("RX S sha256=<hex>
//                                             gap=.. maxgap=.." for the setup)
//   RX unknown 0xNN | RX dropped (restarting) 0xNN | RX dropped (entering-bl) 0xNN |
//   RX dropped (bl-done) 0xNN
//   CMD S sha256=<hex> gap=<ms> | CMD E | CMD K col=<c> row=<r> value=<v> |
//   CMD T|Z|M index=<i> value=<v> | CMD V code=<c> value=<v> | CMD W index=<i> value=<v> |
//   CMD N | CMD X | CMD U
//   WARN partial payload <L> got <n> of <m> | WARN K out of range ... | WARN T out of range
//   ... | WARN W index ... | WARN X code 0xNN | WARN tx overflow
//   TX i 24 | TX d 41 ... (with " fault" when a fault changed it) | TX i silent (fault)
//   TX inject <n>
//   EV mode <name> | EV restart count=<n>
//   BL wake | BL ignored 0xNN | BL start | BL frame <n> ok | BL frame dup |
//   BL frame bad-checksum | BL frame bad-complement | BL frame timeout got <n> |
//   BL frame out-of-order got <b1> want <expected> | BL frame nak-first |
//   BL EOT blocks=<n> bytes=<n*128> sha256=<hex> | BL CAN |
//   BL image match | BL image mismatch at <offset> | BL tx 0xNN
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

struct OrvSimOptions {
    bool pace = false;               // byte-by-byte pacing at 57600 8N2
    double latencyMs = 1.0;          // end of request -> first answer byte
    int payloadTimeoutMs = 1000;     // letter -> complete payload
    int restartMs = 300;             // length of a restart
    int eraseMs = 100;               // EEPROM erase before the restart of "X"
    int enterBlMs = 50;              // "U" -> boot loader
    int flashMs = 200;               // EOT -> restart into the application
    int bootWindowMs = 0;            // boot loader listens this long after a restart
    int blByteTimeoutMs = 1000;      // inter-byte timeout inside a frame
    uint8_t eraseFill = 0xFF;        // EEPROM pattern after "X" 3
    bool learnStep = false;          // "G" applies one learn step first
    std::string swAfterUpdate;       // software version after an update; empty: keep
    std::string linkPath;            // symlink to the slave, created and removed
    bool keepHistory = true;         // keep events and received bytes (CLI: false)
    // Called for every event on the worker thread with the simulator's lock held:
    // it must not call back into the simulator.
    std::function<void(double tMs, const std::string& text)> onEvent;
};

struct OrvSimEvent {
    double tMs;        // ms since Start()
    std::string text;  // e.g. "RX I", "TX d 41", "BL frame 3 ok"
};

struct OrvSimRxByte {
    double tMs;        // ms since Start() of the read that returned the byte
    int64_t monoNs;    // the same moment as CLOCK_MONOTONIC ns
    uint8_t value;
};

class OrvSim {
public:
    static constexpr size_t kSetupSize = 429;
    static constexpr size_t kLiveSize = 40;
    static constexpr size_t kExpertSize = 34;
    static constexpr size_t kIdentitySize = 21;
    static constexpr size_t kBlockSize = 128;
    using Setup = std::array<uint8_t, kSetupSize>;

    using Options = OrvSimOptions;
    using Event = OrvSimEvent;
    using RxByte = OrvSimRxByte;

    OrvSim();
    ~OrvSim();  // Stop()
    OrvSim(const OrvSim&) = delete;
    OrvSim& operator=(const OrvSim&) = delete;

    // Opens the pty and starts the worker; returns the slave path ("" on failure, then
    // LastError() says why). A failed symlink is not fatal (LastError() tells).
    std::string Start(const Options& options = Options());
    void Stop();                    // ends the worker, closes both fds, removes the link
    std::string SlavePath() const;  // "/dev/pts/N"
    std::string LastError() const;

    // Control command (see the list above); "OK" or "ERR <why>".
    std::string Command(const std::string& line);

    // Event log.
    std::vector<Event> Events() const;
    std::vector<std::string> Log() const;  // "<t_ms> <text>"
    size_t LogCount() const;
    void ClearLog();
    // True as soon as an event with index >= from contains substring.
    bool WaitForLog(const std::string& substring, int timeoutMs, size_t from = 0);
    bool WaitFor(const std::function<bool(const std::vector<Event>&)>& pred, int timeoutMs);

    // Every byte read from the master, in order.
    std::vector<RxByte> ReceivedBytes() const;
    void ClearReceived();
    // Waits until at least count bytes have been received since the last clear.
    bool WaitForReceived(size_t count, int timeoutMs);

    Setup WorkingSetup() const;
    Setup EepromSetup() const;
    std::vector<uint8_t> Image() const;     // firmware blocks stored so far
    uint16_t RestartCount() const;
    std::string ModeName() const;           // app, restarting, entering-bl, bl-wait, ...
    double NowMs() const;                   // simulator clock
    int64_t LastTxMonoNs() const;           // CLOCK_MONOTONIC ns right after the last write
                                            // to the wire (with pacing: the last byte's)

    static Setup DefaultSetup();
    static std::array<uint8_t, kLiveSize> DefaultLive();   // deviceTime bytes 0
    static std::array<uint8_t, kExpertSize> DefaultExpert();
    static std::string Sha256Hex(const uint8_t* data, size_t size);
    static std::string CommandHelp();  // the control commands, one a line (orv-sim help)

    struct State;  // worker state (orv_sim.cpp)

private:
    std::unique_ptr<State> s_;
};
