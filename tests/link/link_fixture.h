// Shared fixture of the link tests: the program's windows, a message log in a fresh program
// directory, and the simulated controller as the only serial port.
#pragma once

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "app/event_loop.h"
#include "app/globals.h"
#include "forms/Hauptdialog.h"
#include "forms/systemdialog.h"
#include "link/supervision.h"
#include "platform/pf.h"
#include "tests/sim/orv_sim.h"

class LinkFixture : public ::testing::Test {
protected:
    OrvSim sim;
    std::string simPath;
    std::string dir;
    size_t messageMark = 0;

    void SetUp() override {
        auto stamp = std::chrono::steady_clock::now().time_since_epoch().count();
        dir = (std::filesystem::temp_directory_path() / ("orv-link-" + std::to_string(stamp))).string();
        std::filesystem::create_directories(dir);
        pf::SetProgramDirectoryOverride(dir);
        app::InitGlobals();
        app::OpenAllWindows();
        app::programDirectory = dir + "/";
        pf::SetControlState(forms::logMessagesCheck, 1);  // every report lands in the message log
        simPath = sim.Start();
        ASSERT_FALSE(simPath.empty()) << sim.LastError();
        pf::SetSerialCandidatesOverride({simPath});
        orvlink::ListSerialPorts();
    }

    void TearDown() override {
        sim.Stop();
        std::error_code ec;
        std::filesystem::remove_all(dir, ec);
    }

    // Ticks "COM" and runs one supervision: open and identify.
    bool Connect() {
        pf::SetControlState(forms::comCheck, 1);
        orvlink::SuperviseSerialLink();
        return orvlink::isIdentified == 1;
    }

    std::vector<std::string> AllMessages() const {
        std::vector<std::string> out;
        std::ifstream in(dir + "/ORV-Meldungen.txt");
        std::string line;
        const std::string sep = " : ";
        while (std::getline(in, line)) {
            size_t p = line.find(sep);
            out.push_back(p == std::string::npos ? line : line.substr(p + sep.size()));
        }
        return out;
    }
    void MarkMessages() { messageMark = AllMessages().size(); }
    // Reports since the last mark (all since SetUp without one).
    std::vector<std::string> Messages() const {
        std::vector<std::string> all = AllMessages();
        return std::vector<std::string>(all.begin() + std::min(messageMark, all.size()), all.end());
    }
};
