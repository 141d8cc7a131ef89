// Main and help window layouts: fixed positions, object names, tool tips, and that no text
// (captions and the widest values the program writes) is cut by its control.
#include <string>
#include <vector>

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QFontMetrics>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QStyle>
#include <QWidget>
#include <gtest/gtest.h>

#include "app/event_loop.h"
#include "app/globals.h"
#include "app/help.h"
#include "forms/Hauptdialog.h"
#include "forms/hilfedialog.h"
#include "platform/pf.h"
#include "platform/pf_test.h"

namespace {

// Checks the built main and help windows against fixed positions, names, captions and tool tips,
// and measures whether texts fit their controls. Positions and captions are mostly read through
// the platform layer by control handle, while fonts, tool tips and frame titles come from the Qt
// widgets behind those handles. The fixture only opens the windows, so a test that needs filled
// texts writes them before measuring. ExpectNothingClips walks all child widgets of a window and
// uses TextWidth for labels, whose text may span several lines.
class LayoutTest : public ::testing::Test {
protected:
    void SetUp() override {
        app::InitGlobals();
        app::OpenAllWindows();
    }
};

// Width a text needs in a widget's font, per line.
int TextWidth(const QWidget* w, const QString& text) {
    const QFontMetrics fm(w->font());
    int widest = 0;
    // CR LF is replaced before the lone CR so that it counts as one line break; the help columns
    // end their lines with a lone CR. The result is the widest single line, so "ab\rabcd" measures
    // as "abcd".
    for (const QString& line : QString(text).replace("\r\n", "\n").replace('\r', '\n').split('\n'))
        widest = std::max(widest, fm.horizontalAdvance(line));
    return widest;
}

// Every caption of the window fits its control (separator labels of "-" may be cut).
void ExpectNothingClips(int window) {
    QWidget* top = pf::TestWidgetOfWindow(window);
    // A fatal check leaves only this function, not the calling test, but it keeps the null pointer
    // from being used below.
    ASSERT_NE(top, nullptr);
    int checked = 0;
    // The search is recursive, so controls nested inside scroll areas and frames are measured too.
    for (QWidget* w : top->findChildren<QWidget*>()) {
        const QFontMetrics fm(w->font());
        if (auto* label = qobject_cast<QLabel*>(w)) {
            const QString text = label->text();
            // Skipped labels do not add to the count, so a window holding nothing else would still
            // fail at the end.
            if (text.isEmpty() || text.count('-') == text.size()) continue;
            EXPECT_LE(TextWidth(label, text), label->width()) << text.toStdString();
            // Only one line of height is required here; a label with many lines needs its own
            // height check, as the help column test has.
            EXPECT_LE(fm.height(), label->height()) << text.toStdString();
            ++checked;
        } else if (auto* check = qobject_cast<QCheckBox*>(w)) {
            // The caption starts after the tick box and a gap. Both widths depend on the active
            // style, so they are asked from it instead of being fixed numbers.
            const int indicator = check->style()->pixelMetric(QStyle::PM_IndicatorWidth, nullptr, check);
            const int spacing = check->style()->pixelMetric(QStyle::PM_CheckBoxLabelSpacing, nullptr, check);
            EXPECT_LE(indicator + spacing + fm.horizontalAdvance(check->text()), check->width())
                << check->text().toStdString();
            EXPECT_LE(fm.height(), check->height()) << check->text().toStdString();
            ++checked;
        } else if (auto* button = qobject_cast<QPushButton*>(w)) {
            // The caption must leave 8 pixels spare: a button 100 wide can hold at most 92 pixels
            // of text.
            EXPECT_LE(fm.horizontalAdvance(button->text()) + 8, button->width()) << button->text().toStdString();
            ++checked;
        } else if (auto* frame = qobject_cast<QGroupBox*>(w)) {
            // A frame title must leave 12 pixels spare in the same way.
            EXPECT_LE(fm.horizontalAdvance(frame->title()) + 12, frame->width()) << frame->title().toStdString();
            ++checked;
        }
    }
    // Without this, a window in which no known control type was found would pass with nothing
    // measured.
    EXPECT_GT(checked, 0);
}

TEST_F(LayoutTest, MainWindowControlsSitWhereTheDrawingNeedsThem) {
    EXPECT_EQ(pf::WindowWidth(forms::mainWindow), 830);
    EXPECT_EQ(pf::WindowHeight(forms::mainWindow), 780);
    EXPECT_FALSE(pf::IsWindowShown(forms::mainWindow));
    EXPECT_EQ(pf::InnerWidth(forms::mainScrollArea), 830);
    EXPECT_EQ(pf::InnerHeight(forms::mainScrollArea), 780);
    struct Place { int* control; int x, y, w, h; };
    // An x of -1 means the x position is not fixed. Those entries are bottom row buttons, whose
    // horizontal places are covered by the row check further down.
    const Place places[] = {
        {&forms::setupDescriptionField, 110, 50, 470, 20}, {&forms::mapCanvas, 20, 255, 450, 375},
        {&forms::airTempCurveCanvas, 500, 255, 310, 115},   {&forms::engineTempCurveCanvas, 500, 425, 310, 115},
        {&forms::ignitionCurveCanvas, 500, 595, 310, 115},  {&forms::statusLampCanvas, 150, 665, 15, 15},
        {&forms::statusText, 20, 690, 450, 20},             {&forms::readSetupButton, -1, 725, 100, 25},
        {&forms::loggerButton, -1, 725, 125, 25},           {&forms::saveSetupButton, -1, 750, 100, 25},
        {&forms::powerComparisonButton, -1, 750, 125, 25},
    };
    for (const Place& p : places) {
        SCOPED_TRACE(pf::ControlName(*p.control));
        if (p.x >= 0) {
            EXPECT_EQ(pf::ControlX(*p.control), p.x);
        }
        EXPECT_EQ(pf::ControlY(*p.control), p.y);
        EXPECT_EQ(pf::ControlWidth(*p.control), p.w);
        EXPECT_EQ(pf::ControlHeight(*p.control), p.h);
    }
    // Buttons of a row lie left to right without overlapping, inside the window.
    const int upper[] = {forms::readSetupButton, forms::sendSetupButton, forms::storeEepromButton,
                         forms::loggerButton, forms::bigDisplayButton, forms::loadSetupButton};
    const int lower[] = {forms::settingsButton, forms::testButton, forms::learnButton,
                         forms::powerComparisonButton, forms::systemButton, forms::saveSetupButton};
    // The arrays turn into plain pointers in this list and lose their length, so the 6 and the
    // last index 5 below have to match the number of buttons per row.
    for (const int* row : {upper, lower}) {
        for (int i = 1; i < 6; ++i)
            EXPECT_LE(pf::ControlX(row[i - 1]) + pf::ControlWidth(row[i - 1]), pf::ControlX(row[i]));
        // The neighbour checks bound only the left edges, so the right edge of the last button is
        // held against the window width separately.
        EXPECT_LE(pf::ControlX(row[5]) + pf::ControlWidth(row[5]), 830);
    }
}

TEST_F(LayoutTest, MainWindowControlsCarryTheirNamesCaptionsAndTips) {
    struct Named { const char* name; const char* caption; const char* tip; };
    // A null caption or tip means it is not compared. Rows with both null only demand that a
    // control of that name exists.
    const Named named[] = {
        {"setupDescriptionField", nullptr, "Beschreibung der geladenen Einstellungsdatei"},
        {"mapStartCheck", "Start", nullptr},
        {"mapZoomCheck", "kapp", "Kennfeld-zoom für niedrige Drehzahlen aktiviert"},
        {"mapX100Check", "x100", "Kennfeldveränderung x100"},
        {"mapAutoCheck", "auto", "automatisches Justieren des Bearbeitungspunktes"},
        {"mapPosCheck", "pos", "Zeigt die Position im Kennfeld an"},
        {"airTempAutoCheck", "auto", "automatisches Justieren des Bearbeitungspunktes"},
        {"engineTempPosCheck", "pos", "Zeigt die Position in der Kennlinie an"},
        {"ignitionPosCheck", "pos", "Zeigt die Position in der Kennlinie an"},
        {"comPortCombo", nullptr, "Auswahl des zu nutzenden COM-Anschlusses"},
        {"comCheck", "COM", "Aktivieren der Kommunikation."},
        {"refreshPortsButton", "verf. Ports ?", "Aktualisiert die verfügbaren COM-Anschlüsse"},
        {"readSetupButton", "->PC", "Überträgt das setup in der ORV zur ORVtuning"},
        {"sendSetupButton", "->ORV", "Überträgt das setup in der ORVtuning zur ORV"},
        {"storeEepromButton", "->EEPROM", "Speichert das setup in der ORV in deren EEPROM"},
        {"loggerButton", "Logger", "Aktiviert den Datenlogger-Fenster"},
        {"bigDisplayButton", "Grossbild", "Aktiviert das Grossbild"},
        {"loadSetupButton", "Laden", "Läd ein setup von einem Datenträger in die ORVtuning"},
        {"settingsButton", "Einstellungen", "Öffnet das Fenster 'Einstellungen'"},
        {"testButton", "Test", "Öffnet das Fenster 'Test'"},
        {"learnButton", "Lernmodus", "Öffnet das Fenster Lern-Modus"},
        {"powerComparisonButton", "Leistungsvergleich", "Öffnet das Fenster für den Leistungsvergleich"},
        {"systemButton", "System", "Öffnet das Fenster 'System'"},
        {"saveSetupButton", "Speichern", "Speichert das setup in der ORVtuning auf einen Datenträger"},
        {"rpmText", nullptr, nullptr}, {"lambda3Text", nullptr, nullptr}, {"limiterAngleText", nullptr, nullptr},
        {"ignitionCurveValueText", nullptr, nullptr}, {"deviceSwText", nullptr, nullptr},
    };
    for (const Named& n : named) {
        SCOPED_TRACE(n.name);
        const int control = pf::FindControlByName(forms::mainWindow, n.name);
        // A result of 0 means the name was not found. The test stops there, because the handle is
        // used for the caption and the widget lookups that follow.
        ASSERT_NE(control, 0);
        if (n.caption != nullptr) {
            EXPECT_EQ(pf::ControlText(control), n.caption);
        }
        if (n.tip != nullptr) {
            // Qt hands the tip over as UTF-8, so the umlauts in the table match only if this
            // source is stored and compiled as UTF-8 as well.
            EXPECT_EQ(pf::TestWidgetOfControl(control)->toolTip().toStdString(), n.tip);
        }
    }
    // Frames are found by their title rather than by a handle or name. Each expected title must
    // occur somewhere in the window; their order and further frames do not matter.
    std::vector<std::string> frames;
    for (QGroupBox* g : pf::TestWidgetOfWindow(forms::mainWindow)->findChildren<QGroupBox*>())
        frames.push_back(g->title().toStdString());
    for (const char* title : {"Motor", "Einspritzung berechnet", "Zündwinkel berechnet", "Ein- / Ausgänge",
                              "Vitaldaten", "Einspritzung zu Drehzahl und Drosselklappe (F5)",
                              "Einspritzkorrektur zu Ansauglufttemperatur (F6)",
                              "Einspritzkorrektur zu Motortemperatur (F7)", "Zündung zu Drehzahl (F8)",
                              "Kommunikation"})
        EXPECT_NE(std::find(frames.begin(), frames.end(), title), frames.end()) << title;
}

TEST_F(LayoutTest, MainWindowShowsCaptionsAndWidestValuesUncut) {
    // The widest texts the live poll, the identification and the editors write.
    const std::pair<int*, const char*> values[] = {
        {&forms::rpmText, "65535"}, {&forms::throttleText, "255"}, {&forms::engineTempText, "-20"},
        {&forms::airTempText, "235"}, {&forms::lambda1Text, "65.53"}, {&forms::injectionBaseText, "65535"},
        {&forms::airTempCorrPercentText, "255%"}, {&forms::airTempCorrUsText, "101579"},
        {&forms::engineTempCorrPercentText, "255%"}, {&forms::engineTempCorrUsText, "-65535"},
        {&forms::injectionTimeText, "65535"}, {&forms::ignitionBaseText, "255"},
        {&forms::ignitionAngleText, "-50"}, {&forms::limiterRpmText, "25500"}, {&forms::limiterAngleText, "255"},
        {&forms::output1Text, "Aus"}, {&forms::input3Text, "Ein"}, {&forms::mapRpmText, "16000"},
        {&forms::mapThrottleText, "100.0"}, {&forms::mapValueText, "65000"},
        {&forms::airTempCurveTempText, "140"}, {&forms::airTempCurveValueText, "240"},
        {&forms::engineTempCurveTempText, "140"}, {&forms::engineTempCurveValueText, "240"},
        {&forms::ignitionCurveRpmText, "16000"}, {&forms::ignitionCurveValueText, "255"},
        {&forms::deviceHwText, "1.2"}, {&forms::deviceSwText, "3.4"},
    };
    // The texts have to be written before the measuring, since labels that are still empty are
    // skipped by the clip check and would pass unseen.
    for (const auto& v : values) pf::SetControlText(*v.first, v.second);
    ExpectNothingClips(forms::mainWindow);
}

TEST_F(LayoutTest, HelpWindowColumnsFitAndStandLevel) {
    // The fixture of this file does not fill the help text, so it is done here; with empty columns
    // the clip check would skip both labels.
    app::ShowMainWindowKeyHelp();
    EXPECT_EQ(pf::WindowWidth(forms::helpWindow), 640);
    EXPECT_EQ(pf::WindowHeight(forms::helpWindow), 680);
    // Equal top and height are the first condition for rows to line up, as each column is one
    // label with its own lines.
    EXPECT_EQ(pf::ControlY(forms::helpKeysText), pf::ControlY(forms::helpExplanationsText));
    EXPECT_EQ(pf::ControlHeight(forms::helpKeysText), pf::ControlHeight(forms::helpExplanationsText));
    EXPECT_EQ(pf::ControlX(forms::helpKeysText), 10);
    // The left edges are 150 pixels apart, which is the room the key column has before it would
    // run into the explanations.
    EXPECT_EQ(pf::ControlX(forms::helpExplanationsText), 160);
    ExpectNothingClips(forms::helpWindow);
    // Level rows also need the same vertical placement of both labels' text and no wrapping.
    auto* keys = qobject_cast<QLabel*>(pf::TestWidgetOfControl(forms::helpKeysText));
    auto* explanations = qobject_cast<QLabel*>(pf::TestWidgetOfControl(forms::helpExplanationsText));
    ASSERT_NE(keys, nullptr);
    ASSERT_NE(explanations, nullptr);
    // The mask drops the horizontal part of the alignment, so the columns may differ in that but
    // not in where their text starts vertically.
    EXPECT_EQ(keys->alignment() & Qt::AlignVertical_Mask, explanations->alignment() & Qt::AlignVertical_Mask);
    // A wrapped line would take two rows in one column and push all its later rows out of step
    // with the other.
    EXPECT_FALSE(keys->wordWrap());
    EXPECT_FALSE(explanations->wordWrap());
    // The clip check asks for the height of one line only, so all 37 lines are counted here. With
    // a line spacing of 17, for example, the label would need 629 pixels. The 37 has to follow the
    // number of lines in the help text.
    EXPECT_LE(QFontMetrics(keys->font()).lineSpacing() * 37, keys->height());
}

}  // namespace
