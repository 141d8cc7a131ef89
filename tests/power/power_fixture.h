// Shared fixture of the power measurement tests: the program's windows, a fresh program
// directory with the message log on, the power measurement in its start-up state and a fixed
// clock for the comparison files (14.03.2026 09:26:53).
#pragma once

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "app/globals.h"
#include "forms/systemdialog.h"
#include "platform/pf.h"
#include "power/comparison_file.h"
#include "power/power.h"
#include "tests/app/shell_fixture.h"

namespace powertest {

constexpr int64_t SAVED_AT = 1773480413;  // 14.03.2026 09:26:53

inline std::string DataPath(const std::string& name) {
    return (std::filesystem::path(__FILE__).parent_path() / "data" / name).string();
}

inline std::string ReadBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

inline void WriteBytes(const std::string& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary) << bytes;
}

// The file's bytes split after each LF (an LF byte inside UTF-16LE units splits too).
inline std::vector<std::string> SplitLines(const std::string& bytes) {
    std::vector<std::string> out;
    size_t start = 0;
    for (size_t i = 0; i < bytes.size(); ++i)
        if (bytes[i] == '\n') {
            out.push_back(bytes.substr(start, i + 1 - start));
            start = i + 1;
        }
    if (start < bytes.size()) out.push_back(bytes.substr(start));
    return out;
}

// The program's windows and the power measurement in their start-up state, without a program
// directory of the test's own; the reset keeps the graph cursor, which is cleared here.
inline void StartPowerWindow() {
    app::InitGlobals();
    app::OpenAllWindows();
    power::ResetPowerMeasurement();
    power::powerGraphCursorRpm = 0;
}

class PowerFixture : public shelltest::ShellFixture {
protected:
    void SetUp() override {
        ShellFixture::SetUp();
        app::programDirectory = dir + "/";
        pf::SetControlState(forms::logMessagesCheck, 1);
        power::InitPowerTables();
        power::ResetPowerMeasurement();
        power::SetPowerFileClock([] { return SAVED_AT; });
    }
    void TearDown() override {
        power::SetPowerFileClock(nullptr);
        EXPECT_EQ(pf::TestPendingAnswers(), 0) << "scripted answers left over";
        ShellFixture::TearDown();
    }
    // Status messages since the last call.
    std::vector<std::string> Messages() {
        std::vector<std::string> all;
        for (const std::string& line : shelltest::ReadLines(LogPath())) all.push_back(shelltest::LoggedText(line));
        std::vector<std::string> fresh(all.begin() + std::min(seen, all.size()), all.end());
        seen = all.size();
        return fresh;
    }
    // The dialog answered with `chosen`, then the overwrite question with `answer` (0: none asked).
    void Save(const std::string& chosen, int answer = 0) {
        pf::TestAnswerFile("Leistungsvergleich speichern", chosen);
        if (answer != 0) pf::TestAnswerMessage("Speichern", answer);
        power::SavePowerComparisonFile();
    }
    // The dialog answered with `chosen`, then the extension question with `answer` (0: none asked).
    void Load(int curve, const std::string& chosen, int answer = 0) {
        pf::TestAnswerFile("Leistungsvergleichsdatei laden", chosen);
        if (answer != 0) pf::TestAnswerMessage("Setup laden", answer);
        power::LoadPowerComparisonFile(curve);
    }

private:
    size_t seen = 0;
};

}  // namespace powertest
