// Small helpers for the platform tests: catching expected test failures reported by the
// platform, draining the queue, and a window with a container.
#pragma once

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/pf.h"

namespace pftest {

// While alive, platform failures are collected instead of failing the test.
class FailureCatcher {
public:
    FailureCatcher() {
        caught().clear();
        pf::TestSetFailureCallback([](const pf::Text& m) { caught().push_back(m); });
    }
    ~FailureCatcher() {
        pf::TestSetFailureCallback([](const pf::Text& m) { ADD_FAILURE() << m; });
    }
    const std::vector<pf::Text>& messages() const { return caught(); }

private:
    static std::vector<pf::Text>& caught() {
        static std::vector<pf::Text> list;
        return list;
    }
};

struct Ev {
    int code, window, control, subtype, item;
};

// Pops every waiting record (WaitEvent(0) also turns pending Qt input into records).
inline std::vector<Ev> Drain() {
    std::vector<Ev> out;
    while (int code = pf::WaitEvent(0))
        out.push_back({code, pf::EventWindow(), pf::EventControl(), pf::EventSubtype(), pf::EventItem()});
    return out;
}

// Records of one code only.
inline std::vector<Ev> DrainCode(int code) {
    std::vector<Ev> out;
    for (const Ev& e : Drain())
        if (e.code == code) out.push_back(e);
    return out;
}

// A shown, active window of the given content size; controls go straight into it.
inline int ActiveWindow(int w = 400, int h = 300, int moreFlags = 0) {
    int win = pf::NewWindow(0, 0, w, h, "test", pf::WF_CLOSE | pf::WF_RESIZE | pf::WF_HIDDEN | moreFlags);
    pf::ActivateWindow(win);
    Drain();
    return win;
}

}  // namespace pftest
