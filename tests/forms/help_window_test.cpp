// Key help text and the help window's events.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "app/event_loop.h"
#include "app/globals.h"
#include "app/help.h"
#include "forms/Hauptdialog.h"
#include "forms/hilfedialog.h"
#include "platform/pf.h"
#include "platform/pf_test.h"

namespace {

// Checks the key help text and how the help window shows, closes, resizes and maximises. The
// fixture sets up the globals, opens all windows and then fills the help text, in that order,
// since the text goes into controls of an opened window. The event tests post platform events,
// call Drain to let the event loop handle them, and then read the windows back. Lines cuts a
// column at each CR so both columns can be compared row by row: "a\rb\r" gives "a" and "b", while
// text after the last CR is left out and fails the check.
std::vector<std::string> Lines(const std::string& column) {
    std::vector<std::string> lines;
    size_t start = 0;
    for (size_t cr; (cr = column.find('\r', start)) != std::string::npos; start = cr + 1)
        lines.push_back(column.substr(start, cr - start));
    EXPECT_EQ(start, column.size()) << "every line ends with CR";
    return lines;
}

// Handles every queued event (the posted ones and whatever the platform queued before).
void Drain() {
    // The cap of 50 passes ends the loop even if handling events keeps queuing new ones; events
    // may then be left over.
    for (int i = 0; i < 50 && pf::TestPendingEvents() > 0; ++i) app::RunEventLoopPass();
}

class HelpTest : public ::testing::Test {
protected:
    void SetUp() override {
        app::InitGlobals();
        app::OpenAllWindows();
        app::ShowMainWindowKeyHelp();
    }
};

TEST_F(HelpTest, ColumnsHaveOneLinePerRowSideBySide) {
    const std::vector<std::string> keys = Lines(pf::ControlText(forms::helpKeysText));
    const std::vector<std::string> explanations = Lines(pf::ControlText(forms::helpExplanationsText));
    ASSERT_EQ(keys.size(), 37u);
    ASSERT_EQ(explanations.size(), 37u);
    // Table row n is line n + 1 (two heading lines, 0-based).
    struct Row { int row; const char* key; const char* explanation; };
    const Row rows[] = {
        {0, "Hauptfenster Tasten", "Erklärung"},
        {1, "ESC", "Kennfeld/-linie bearbeiten beenden"},
        {3, "shift+F1", "Rücksetzten der Position Hauptfenster und Systemfenster"},
        {10, "F10", "ORVstudio Beenden"},
        {17, "+  (shift +)", "Kennfeld/-linienwert um 1 (10) erhöhen"},
        {18, "-   (shift -)", "Kennfeld/-linienwert um 1 (10) erniedrigen"},
        {19, "", ""},
        {21, "-> PC", "Die Daten der ORV werden zur ORVstudio kopiert"},
        {22, "-> ORV", "Die Daten in der ORVstudio werden zur ORV kopiert"},
        {23, "Laden", "Es wird ein ORV-Setup von einem Datenträger in die ORVstudio geladen"},
        {24, "Speichern", "Es wird aus den Setup-Daten in der ORVstudio eine Datei erstellt"},
        {31, "Leistungsvergleich", "Das Fenster Leistungsvrgleich wird aktiviert."},
        {33, "verf. Ports?", "Aktualisiert die Liste der verfügbaren seriellen Ports"},
        {35, "Details...", "...gibt's in der Bedienungsanleitung :-)"},
    };
    for (const Row& r : rows) {
        const size_t line = r.row == 0 ? 0 : static_cast<size_t>(r.row) + 1;
        EXPECT_EQ(keys[line], r.key) << r.row;
        EXPECT_EQ(explanations[line], r.explanation) << r.row;
    }
    EXPECT_EQ(keys[1], "");
    EXPECT_EQ(explanations[1], "");
}

TEST_F(HelpTest, F1ShowsTheWindowAndCloseOnlyHidesIt) {
    pf::TestPostEvent(pf::EV_MENU, forms::mainWindow, 0, pf::SUB_NONE, 20);
    Drain();
    EXPECT_TRUE(pf::IsWindowShown(forms::helpWindow));

    pf::TestPostEvent(pf::EV_CLOSE, forms::helpWindow, 0, pf::SUB_NONE, 0);
    Drain();
    EXPECT_FALSE(pf::IsWindowShown(forms::helpWindow));
    // Closing the help window must not start the quit sequence that closing the main window does.
    EXPECT_EQ(app::quitState, 0);

    pf::TestPostEvent(pf::EV_MENU, forms::mainWindow, 0, pf::SUB_NONE, 20);
    Drain();
    EXPECT_TRUE(pf::IsWindowShown(forms::helpWindow));
}

TEST_F(HelpTest, ResizeAndMaximiseKeepTheFullInnerArea) {
    pf::ShowWindow(forms::helpWindow);
    // The window is made smaller than its content: the scroll area follows it to 300 x 200, while
    // the inner area keeps 640 x 680 so the whole text can still be scrolled to.
    pf::SetWindowGeometry(forms::helpWindow, 5, 5, 300, 200);
    pf::TestPostEvent(pf::EV_SIZE, forms::helpWindow, 0, pf::SUB_NONE, 0);
    Drain();
    EXPECT_EQ(pf::ControlWidth(forms::helpScrollArea), 300);
    EXPECT_EQ(pf::ControlHeight(forms::helpScrollArea), 200);
    EXPECT_EQ(pf::InnerWidth(forms::helpScrollArea), 640);
    EXPECT_EQ(pf::InnerHeight(forms::helpScrollArea), 680);

    pf::TestPostEvent(pf::EV_MAXIMISE, forms::helpWindow, 0, pf::SUB_NONE, 0);
    Drain();
    EXPECT_EQ(pf::WindowWidth(forms::helpWindow), 640);
    EXPECT_EQ(pf::WindowHeight(forms::helpWindow), 680);
    // Maximising ends as a normal window of exactly the inner size, not in the maximised state.
    EXPECT_EQ(pf::WindowState(forms::helpWindow), pf::WS_NORMAL);
    EXPECT_TRUE(pf::IsWindowShown(forms::helpWindow));
}

}  // namespace
