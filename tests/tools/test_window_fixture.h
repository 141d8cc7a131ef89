// Shared fixture of the test-window tests: the program's windows initialised as at start-up
// (no settings file), the simulated controller as the only port, sleeps that take no time, and
// the platform trace of writes, pauses, texts and boxes with builders for expected traces.
#pragma once

#include <cstdio>
#include <functional>
#include <initializer_list>
#include <string>
#include <vector>

#include "app/event_loop.h"
#include "app/globals.h"
#include "forms/Testdialog.h"
#include "link/link.h"
#include "platform/pf.h"
#include "tests/link/link_fixture.h"

namespace testwin {

using Lines = std::vector<std::string>;

// Expected trace lines.
inline std::string Hex(int byte) {
    char b[4];
    std::snprintf(b, sizeof b, "%02x", byte & 0xFF);
    return b;
}
// One "V" with its 16-bit value, as the link writes it: letter, drain, 20 ms, payload.
inline Lines V(int code, int value) {
    return {"write 56", "drain", "sleep 20", "write " + Hex(code) + " " + Hex(value >> 8) + " " + Hex(value)};
}
inline Lines W(int index, int value) { return {"write 57", "drain", "sleep 20", "write " + Hex(index) + " " + Hex(value)}; }
// A pause of a test sequence with the port open (drained first) or closed.
inline Lines Pause(int ms, bool portOpen = true) {
    if (!portOpen) return {"sleep " + std::to_string(ms)};
    return {"drain", "sleep " + std::to_string(ms)};
}
inline Lines Text(const std::string& control, const std::string& text) { return {"text " + control + " " + text}; }
inline void Add(Lines& to, const Lines& more) { to.insert(to.end(), more.begin(), more.end()); }

class TestWindowFixture : public LinkFixture {
protected:
    void SetUp() override {
        LinkFixture::SetUp();
        pf::TestSetSleepScale(0);
        pf::TestSetMaxWaitMs(3000);
        pf::TestAnswerMessage("ORVstudio", pf::ANS_OK);   // no settings file yet
        app::RunInitialisers();
        pf::TestClearModalLog();
        pf::TestClearEvents();
    }

    // One loop pass over a posted event of the test window.
    void Post(int code, int control, int subtype, int item = 0) {
        pf::TestPostEvent(code, forms::testWindow, control, subtype, item);
        app::RunEventLoopPass();
    }
    void Click(int control) { Post(pf::EV_CONTROL, control, pf::SUB_LEFT_CLICK); }
    void Return() { Post(pf::EV_MENU, 0, pf::SUB_NONE, 1); }
    // Loop passes for ms milliseconds, as the program runs between the user's actions.
    static void RunLoopFor(int ms) {
        const int64_t end = pf::TickMs() + ms;
        while (pf::TickMs() < end) app::RunEventLoopPass();
    }

    // The trace of an action: writes, drains, sleeps and boxes, and the texts of the named
    // controls only (validation and refresh write many others).
    Lines TraceOf(const std::function<void()>& action, std::initializer_list<std::string> textsOf = {}) {
        pf::TestStartTrace();
        action();
        pf::TestStopTrace();
        Lines out;
        for (const std::string& line : pf::TestTrace()) {
            bool keep = line.rfind("text ", 0) != 0;
            for (const std::string& name : textsOf) keep = keep || line.rfind("text " + name + " ", 0) == 0;
            if (keep) out.push_back(line);
        }
        return out;
    }
    // Only the bytes written, one line per write.
    static Lines Writes(const Lines& trace) {
        Lines out;
        for (const std::string& line : trace)
            if (line.rfind("write ", 0) == 0) out.push_back(line);
        return out;
    }
};

}  // namespace testwin
