// Shared fixture of the logger tests: the shell fixture's windows plus the logger's
// initialisers, a log folder of its own, and helpers to fill the table and read files.
#pragma once

#include <fstream>
#include <iterator>
#include <string>

#include "app/settings.h"
#include "forms/logger.h"
#include "logger/log_file.h"
#include "logger/log_table.h"
#include "logger/logger_window.h"
#include "tests/app/shell_fixture.h"

namespace loggertest {

inline std::string ReadAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

inline void WriteAll(const std::string& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary);
    out << bytes;
}

inline std::string DataPath(const std::string& name) {
    const std::string file = __FILE__;
    return file.substr(0, file.rfind('/')) + "/data/" + name;
}

// Channels 0..14 of one record as the sampling would store them.
struct Rec {
    float ms, rpm, throttle, engine, air, l1, l2, l3, o1, o2, i1, i2, i3, angle, inj;
};

class LoggerFixture : public shelltest::ShellFixture {
protected:
    std::string folder;

    void SetUp() override {
        ShellFixture::SetUp();
        app::maxLogRecords = 3600;
        logger::ResizeLogTable(app::maxLogRecords);
        logger::loggerWindowWidth = pf::WindowWidth(forms::loggerWindow);
        logger::BuildLoggerChannelList();
        logger::LayoutLoggerChannels();
        folder = dir + "/";
        logger::logFolder = folder;
        pf::TestClearEvents();                 // the layout's own size events
        pf::TestClearModalLog();
    }

    // Passes of the loop until the events queued so far are handled.
    void Handle() {
        for (int i = 0; i < 20 && pf::TestPendingEvents() > 0; ++i) app::RunEventLoopPass();
    }

    void Store(int32_t n, const Rec& r) {
        const float v[15] = {r.ms, r.rpm, r.throttle, r.engine, r.air, r.l1, r.l2, r.l3,
                             r.o1, r.o2, r.i1, r.i2, r.i3, r.angle, r.inj};
        for (int c = 0; c < 15; ++c) logger::SetLogSample(c, n, v[c]);
    }

    // A control event of the logger window through its procedure.
    void Event(int control, int subtype, int mouseX = 0, int wheel = 0, int modifiers = 0) {
        pf::TestPostEvent(pf::EV_CONTROL, forms::loggerWindow, control, subtype, 0, mouseX, 0, wheel, modifiers);
        Handle();
    }
    void Click(int control) { Event(control, pf::SUB_LEFT_CLICK); }

    // Loads `path` through "Log laden".
    void Load(const std::string& path) {
        pf::TestAnswerFile("Log-Datei laden", path);
        Click(forms::loadLogButton);
    }
};

}  // namespace loggertest
