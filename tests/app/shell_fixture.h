// Shared fixture of the shell tests: a fresh program directory, the ten windows created, and
// helpers for the message log, canvas pixels and scripted boxes.
#pragma once

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <QImage>
#include <gtest/gtest.h>

#include "app/event_loop.h"
#include "app/globals.h"
#include "platform/pf.h"

namespace shelltest {

inline std::string FreshDirectory(const std::string& stem) {
    auto stamp = std::chrono::steady_clock::now().time_since_epoch().count();
    std::string dir = (std::filesystem::temp_directory_path() / (stem + "-" + std::to_string(stamp))).string();
    std::filesystem::create_directories(dir);
    return dir;
}

inline std::vector<std::string> ReadLines(const std::string& path) {
    std::vector<std::string> lines;
    std::ifstream in(path);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

// Text after "yyyy.mm.dd hh:ii:ss : " of a message-log line ("" when the line has no stamp).
inline std::string LoggedText(const std::string& line) {
    return line.size() >= 22 ? line.substr(22) : std::string();
}

inline int CountModals(const std::string& title) {
    int n = 0;
    for (const pf::ModalRecord& r : pf::TestModalLog()) n += r.title == title;
    return n;
}

inline pf::Colour Pixel(int canvas, int x, int y) {
    return pf::Colour(pf::TestCanvasImage(canvas).pixel(x, y)) | 0xFF000000u;
}

inline void Paint(int canvas, pf::Colour colour) {
    pf::BeginPixelDrawing(pf::CanvasTarget(canvas));
    pf::FillRect(0, 0, pf::TargetWidth(), pf::TargetHeight(), colour);
    pf::EndPixelDrawing();
}

// Pops every waiting record (WaitEvent(0) also turns pending Qt input into records).
inline void Drain() {
    while (pf::WaitEvent(0) != pf::EV_NONE) {}
}

// The windows of the program without start-up's waits, boxes and initialisers.
class ShellFixture : public ::testing::Test {
protected:
    std::string dir;

    void SetUp() override {
        dir = FreshDirectory("orv-shell");
        pf::SetProgramDirectoryOverride(dir);
        app::InitGlobals();
        app::OpenAllWindows();
        pf::TestClearEvents();
        pf::TestClearModalLog();
    }
    void TearDown() override {
        std::error_code ec;
        std::filesystem::remove_all(dir, ec);
    }
    std::string LogPath() const { return dir + "/ORV-Meldungen.txt"; }
};

}  // namespace shelltest
