// The whole program as a mechanic meets it: the real start-up and event loop, real Qt input,
// and the simulated controller on a pty. A second simulator ("decoy") is listed first in the
// port list, so choosing the right port is part of every road.
#pragma once

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include <QImage>
#include <gtest/gtest.h>

#include "app/event_loop.h"
#include "app/globals.h"
#include "forms/Hauptdialog.h"
#include "link/link.h"
#include "platform/pf.h"
#include "platform/pf_test.h"
#include "tests/sim/orv_sim.h"

namespace e2e {

using Strings = std::vector<std::string>;
using Bytes = std::vector<uint8_t>;

inline Bytes ReadFileBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return Bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

inline pf::Colour Pixel(int canvas, int x, int y) {
    return pf::Colour(pf::TestCanvasImage(canvas).pixel(x, y)) | 0xFF000000u;
}

class RoadFixture : public ::testing::Test {
protected:
    OrvSim sim, decoy;
    std::string dir, simPath, decoyPath;
    size_t messageMark = 0;

    void SetUp() override {
        auto stamp = std::chrono::steady_clock::now().time_since_epoch().count();
        dir = (std::filesystem::temp_directory_path() / ("orv-e2e-" + std::to_string(stamp))).string();
        std::filesystem::create_directories(dir);
        pf::SetProgramDirectoryOverride(dir);
        pf::TestSetMaxWaitMs(5000);
        decoyPath = decoy.Start();
        ASSERT_FALSE(decoyPath.empty()) << decoy.LastError();
        OrvSim::Options options;
        options.linkPath = dir + "/tty.orvsim";   // stays the same path when the controller comes back
        ASSERT_FALSE(sim.Start(options).empty()) << sim.LastError();
        simPath = options.linkPath;
        pf::SetSerialCandidatesOverride({decoyPath, simPath});
    }

    void TearDown() override {
        EXPECT_EQ(pf::TestPendingAnswers(), 0) << "a scripted answer was not asked for";
        if (orvlink::controllerSerialPort != 0) pf::SerialClose(orvlink::controllerSerialPort);
        orvlink::controllerSerialPort = 0;
        sim.Stop();
        decoy.Stop();
        std::error_code ec;
        std::filesystem::remove_all(dir, ec);
    }

    // The real start-up, first run: no settings file yet, so its box is answered.
    void StartProgram() {
        pf::TestAnswerMessage("ORVstudio", pf::ANS_OK);
        app::StartUp();
        ASSERT_TRUE(pf::IsWindowShown(forms::mainWindow));
    }

    // Runs passes of the loop until the input queued so far is handled.
    void Handle() {
        for (int i = 0; i < 20 && pf::TestPendingEvents() > 0; ++i) app::RunEventLoopPass();
    }
    // Passes of the loop (COM ticks while nothing else happens) until done() or maxPasses.
    bool RunUntil(const std::function<bool()>& done, int maxPasses = 30) {
        for (int i = 0; i < maxPasses; ++i) {
            if (done()) return true;
            app::RunEventLoopPass();
        }
        return done();
    }
    void Ticks(int n) {
        for (int i = 0; i < n; ++i) app::RunEventLoopPass();
    }

    void Click(int control) {
        pf::TestClick(control);
        Handle();
    }
    void Key(int window, int qtKey, int qtModifiers = 0) {
        pf::TestKey(window, qtKey, qtModifiers);
        Handle();
    }
    // Replaces the text of an entry field as a user does: select all, type.
    void Retype(int window, int field, const std::string& text) {
        pf::TestFocus(field);
        pf::TestKey(window, Qt::Key_A, Qt::ControlModifier);
        pf::TestType(field, text);
        Handle();
    }

    // Picks simPath in the port list by keyboard (it is listed after the decoy).
    void ChooseSimPort() {
        pf::TestFocus(forms::comPortCombo);
        for (int i = 0; i < pf::ListCount(forms::comPortCombo) && pf::ControlText(forms::comPortCombo) != simPath; ++i)
            Key(forms::mainWindow, Qt::Key_Down);
        ASSERT_EQ(pf::ControlText(forms::comPortCombo), simPath);
    }

    // Ticks "COM" with the mouse and runs the loop until the controller is identified.
    void Connect() {
        ChooseSimPort();
        Click(forms::comCheck);
        ASSERT_EQ(pf::ControlState(forms::comCheck), 1);
        ASSERT_TRUE(RunUntil([] { return orvlink::isIdentified == 1; }, 10));
    }

    // [SECTION] Message log (needs "ORV Meldungen mitschreiben" ticked)
    Strings AllMessages() const {
        Strings out;
        std::ifstream in(dir + "/ORV-Meldungen.txt");
        const std::string sep = " : ";
        for (std::string line; std::getline(in, line);) {
            size_t p = line.find(sep);
            out.push_back(p == std::string::npos ? line : line.substr(p + sep.size()));
        }
        return out;
    }
    void MarkMessages() { messageMark = AllMessages().size(); }
    Strings Messages() const {
        Strings all = AllMessages();
        return Strings(all.begin() + std::ptrdiff_t(std::min(messageMark, all.size())), all.end());
    }
    int CountModals(const std::string& title) const {
        int n = 0;
        for (const pf::ModalRecord& r : pf::TestModalLog()) n += r.title == title;
        return n;
    }
};

}  // namespace e2e
