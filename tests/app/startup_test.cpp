// The real start-up: early input dropped, no screen warning on 1280 x 1024, titles, the lamp's
// start state; the start logo's time with and without a start sound.
#include <cstdint>

#include "app/registry.h"
#include "forms/Hauptdialog.h"
#include "forms/Testdialog.h"
#include "forms/startlogo.h"
#include "tests/app/shell_fixture.h"

namespace {

using shelltest::CountModals;
using shelltest::Pixel;

// 8-bit mono PCM at 8000 bytes per second: lengthMs of audio.
void WriteWav(const std::string& path, int lengthMs) {
    const uint32_t rate = 8000, dataBytes = rate * uint32_t(lengthMs) / 1000;
    std::ofstream out(path, std::ios::binary);
    auto u32 = [&](uint32_t v) { for (int i = 0; i < 4; ++i) out.put(char((v >> (8 * i)) & 0xFF)); };
    auto u16 = [&](uint16_t v) { out.put(char(v & 0xFF)); out.put(char(v >> 8)); };
    out.write("RIFF", 4); u32(36 + dataBytes); out.write("WAVE", 4);
    out.write("fmt ", 4); u32(16); u16(1); u16(1); u32(rate); u32(rate); u16(1); u16(8);
    out.write("data", 4); u32(dataBytes);
    for (uint32_t i = 0; i < dataBytes; ++i) out.put(char(128));
}

class StartUpTest : public ::testing::Test {
protected:
    std::string dir;
    void SetUp() override {
        dir = shelltest::FreshDirectory("orv-startup");
        pf::SetProgramDirectoryOverride(dir);
        pf::TestSetMaxWaitMs(5000);
    }
    void TearDown() override {
        std::error_code ec;
        std::filesystem::remove_all(dir, ec);
    }
};

TEST_F(StartUpTest, RealStartUpDropsEarlyInputAndShowsTheMainWindow) {
    // Input that arrives before the loop: a quit key, a close, a click. None may act.
    pf::TestPostEvent(pf::EV_MENU, 1, 0, pf::SUB_NONE, 60);
    pf::TestPostEvent(pf::EV_CLOSE, 1, 0, pf::SUB_NONE, 0);
    pf::TestPostEvent(pf::EV_CONTROL, 1, 2, pf::SUB_LEFT_CLICK, 0);
    pf::TestAnswerMessage("ORVstudio", pf::ANS_OK);          // no settings file yet

    int64_t t0 = pf::TickMs();
    app::StartUp();
    int64_t elapsed = pf::TickMs() - t0;

    EXPECT_GE(elapsed, 1000 + 2 * 100);                      // logo time and two first ticks
    EXPECT_LT(elapsed, 4000);
    EXPECT_EQ(app::quitState, 0);
    EXPECT_EQ(pf::TestPendingEvents(), 0);
    EXPECT_EQ(CountModals("Achtung"), 0);                    // 1280 x 1024 is large enough
    EXPECT_EQ(forms::startLogoWindow, 0);
    EXPECT_TRUE(pf::IsWindowShown(forms::mainWindow));
    EXPECT_EQ(pf::WindowTitle(forms::mainWindow), "ORVstudio1.D - Zünd- & Einspritzsteuerung");
    EXPECT_EQ(pf::WindowTitle(forms::testWindow), "ORVstudio1.D - Test");
    for (const app::WindowEntry& entry : app::windowRegistry) {
        EXPECT_EQ(pf::WindowTitle(*entry.window), std::string("ORVstudio1.D") + entry.titleSuffix);
        if (entry.window != &forms::mainWindow) {
            EXPECT_FALSE(pf::IsWindowShown(*entry.window)) << entry.name;
        }
    }
    EXPECT_EQ(app::programDirectory, dir + "/");
    // Until the loop's first timer event the connection lamp is a plain black disc.
    EXPECT_EQ(Pixel(forms::statusLampCanvas, 7, 7), pf::Rgb(0, 0, 0));
    EXPECT_EQ(Pixel(forms::statusLampCanvas, 0, 0), app::canvasBackgroundColour);
    EXPECT_EQ(app::largestWindowWidth, 950);
    EXPECT_EQ(app::largestWindowHeight, 780);
}

TEST_F(StartUpTest, LogoStaysForTheSoundsLengthCappedAt2000OrElse1000) {
    struct Case { bool device; int wavMs; int logoMs; bool plays; };
    const Case cases[] = {{false, 1500, 1000, false}, {true, 0, 1000, false},
                          {true, 1500, 1500, true},   {true, 3500, 2000, true}};
    app::InitGlobals();
    app::OpenAllWindows();
    for (const Case& c : cases) {
        SCOPED_TRACE("device " + std::to_string(c.device) + " wav " + std::to_string(c.wavMs));
        std::filesystem::remove(dir + "/orv.wav");
        if (c.wavMs > 0) WriteWav(dir + "/orv.wav", c.wavMs);
        pf::TestSetSoundDevice(c.device);
        size_t soundEvents = pf::TestSoundLog().size();
        app::startLogoMs = 1000;

        int64_t t0 = pf::TickMs();
        app::ShowStartLogo();
        int64_t elapsed = pf::TickMs() - t0;

        EXPECT_EQ(app::startLogoMs, c.logoMs);
        EXPECT_EQ(pf::ControlMaximum(forms::startLogoProgress), c.logoMs);
        EXPECT_GE(elapsed, c.logoMs + 100);                  // after the logo's first 100-ms tick
        EXPECT_LT(elapsed, c.logoMs + 600);
        std::vector<pf::Text> log = pf::TestSoundLog();
        std::vector<pf::Text> fresh(log.begin() + std::ptrdiff_t(soundEvents), log.end());
        bool played = false, stopped = false;
        for (const pf::Text& line : fresh) {
            played |= line.rfind("play", 0) == 0;
            stopped |= line.rfind("stop", 0) == 0;
        }
        EXPECT_EQ(played, c.plays);
        EXPECT_EQ(stopped, c.plays);
        pf::DestroyWindow(forms::startLogoWindow);
        forms::startLogoWindow = 0;
    }
}

}  // namespace
