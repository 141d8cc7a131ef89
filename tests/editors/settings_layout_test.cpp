// Settings window layout: the frames tile the content, every control carries its variable
// name, kind, caption and tool tip, nothing is cut or overlaps, and the scroll bars appear
// only below the design size. With ORV_SHOT_DIR set, the filled window is saved as a PNG.
#include <cstdlib>
#include <string>
#include <vector>

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QFontMetrics>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QStyle>
#include <QStyleOptionGroupBox>
#include <QWidget>
#include <gtest/gtest.h>

#include "app/event_loop.h"
#include "app/globals.h"
#include "editors/settings_window.h"
#include "forms/Einstellungendialog.h"
#include "link/setup_block.h"
#include "platform/pf.h"
#include "platform/pf_test.h"

namespace {

// The part of a frame below its title and inside its border, in its parent's coordinates.
QRect FrameInside(const QGroupBox* g) {
    // The option is filled by hand from the group box, and the style is then asked where the
    // contents go, so the result follows the style, font and border in use instead of fixed
    // margins.
    QStyleOptionGroupBox opt;
    opt.initFrom(g);
    // The title has to be set before the style is asked, because the style reserves its title line
    // from this text; without it the inside would reach up under the title.
    opt.text = g->title();
    opt.lineWidth = 1;
    opt.midLineWidth = 0;
    opt.textAlignment = g->alignment();
    opt.subControls = QStyle::SC_GroupBoxFrame | QStyle::SC_GroupBoxLabel;
    const QRect inside = g->style()->subControlRect(QStyle::CC_GroupBox, &opt, QStyle::SC_GroupBoxContents, g);
    // The style answers in the frame's own coordinates. Controls are siblings of the frames, so
    // the rectangle is moved by the frame's position to make it comparable with a control's
    // geometry.
    return inside.translated(g->pos());
}

// Builds the program's windows anew before each test and gives access to the widget inside the
// settings scroll area. The windows are created but not shown, so most checks read geometry and
// text from hidden widgets; a test that needs scroll bars or a picture shows the window itself and
// then calls Process.
class SettingsLayout : public ::testing::Test {
protected:
    // Globals come first, then the windows. No test here reads a setup from a controller, so the
    // controls are met as creation left them unless a test fills them.
    void SetUp() override {
        app::InitGlobals();
        app::OpenAllWindows();
    }
    static QWidget* Content() {
        // The cast gives null if the control is not a scroll area, and Content passes that on as
        // null. Callers assert on the result before they use it.
        auto* area = qobject_cast<QScrollArea*>(pf::TestWidgetOfControl(forms::settingsScrollArea));
        return area ? area->widget() : nullptr;
    }
    static void Process() {
        // Handling one event can queue others, such as a layout request after a resize, so several
        // passes are made before geometry or visibility is read.
        for (int i = 0; i < 5; ++i) QApplication::processEvents();
    }
};

// The frames add up to the content size. Across: 10 + 500 = 510, a gap of 10, then 520 + 220 = 740
// and a margin of 10 to 750. Down: 125 + 155 on the left and 110 + 105 + 65 on the right both end
// at 280, where Sensoren starts; 280 + 130 = 410 and 410 + 305 = 715, which leaves 5 of the 720.
// Moving one edge means moving its neighbours too.
TEST_F(SettingsLayout, FramesTileTheContentInThreeBands) {
    EXPECT_FALSE(pf::IsWindowShown(forms::settingsWindow));
    // The scroll area's inner size and the window size must agree: this is the design size at
    // which no scroll bar is needed.
    EXPECT_EQ(pf::InnerWidth(forms::settingsScrollArea), 750);
    EXPECT_EQ(pf::InnerHeight(forms::settingsScrollArea), 720);
    EXPECT_EQ(pf::WindowWidth(forms::settingsWindow), 750);
    EXPECT_EQ(pf::WindowHeight(forms::settingsWindow), 720);
    struct Frame { const char* title; int x, y, w, h; };
    const Frame expected[] = {
        {"Motor", 10, 0, 500, 125},        {"Einspritzung", 10, 125, 500, 155}, {"Start", 520, 0, 220, 110},
        {"Begrenzer", 520, 110, 220, 105}, {"Zündung", 520, 215, 220, 65},      {"Sensoren", 10, 280, 730, 130},
        {"Schalteingänge", 10, 410, 360, 305}, {"Schaltausgänge", 380, 410, 360, 305},
    };
    ASSERT_NE(Content(), nullptr);
    const QList<QGroupBox*> frames = Content()->findChildren<QGroupBox*>();
    // With eight frames in the window and eight different titles looked up below, a missing, extra
    // or doubled frame makes the test fail.
    ASSERT_EQ(frames.size(), 8);
    for (const Frame& f : expected) {
        SCOPED_TRACE(f.title);
        const QGroupBox* found = nullptr;
        // Frames are matched by title, so the order in which they were created does not matter.
        for (const QGroupBox* g : frames)
            if (g->title() == QString::fromUtf8(f.title)) found = g;
        // Stops the test here, since the geometry check below would follow a null pointer.
        ASSERT_NE(found, nullptr);
        EXPECT_EQ(found->geometry(), QRect(f.x, f.y, f.w, f.h));
    }
}

TEST_F(SettingsLayout, ControlsCarryTheirNamesKindsCaptionsAndTips) {
    // The two null pointers mean different things: a null caption is not checked at all, while a
    // null tip demands an empty tool tip.
    struct Named { const char* name; int kind; const char* caption; const char* tip; };
    // Texts shared by several controls are kept once, so a change of wording is made in one place.
    // The text in "on" serves both the "above" and the "between" option of both outputs.
    const char* manual = "Siehe Bedienungsanleitung";
    const char* unused = "Der Eingang wird nicht verwendet";
    const char* off = "Der Ausgang ist immer aus";
    const char* on = "Ein, wenn Drehzahl größer als (Umin):";
    const char* balance = "Korrekturfaktor zur Gleichbehandlung aller Düsen";
    const char* switchTip = "Um diese Zeit wird die Einspritzdüse automatisch länger angesteuert";
    const char* measured = "aktuell gemessene Spannung des Sensoreingangs";
    const int E = pf::CK_ENTRY, O = pf::CK_OPTION, T = pf::CK_TEXT;
    const Named named[] = {
        {"triggerTeethField", E, nullptr,
         "Anzahl Zähne am Triggerrad. Die zwei fehlenden Zähne der notwendigen Lücke werden mitgezählt."},
        {"triggerGapCountField", E, nullptr, nullptr},
        {"sensorBeforeTdcField", E, nullptr,
         "Angabe in Grad vor den oberen Totpunkt des Zylinder1. Sitzt der Sensor in Kurbelwellendrehrichtung vor den "
         "OT, dann ist die Winkelangabe positiv."},
        {"fallingEdgeOption", O, "fallend", "Es wird die fallende Sensorflanke ausgewertet"},
        {"risingEdgeOption", O, "steigend", "Es wird die steigende Sensorflanke ausgewertet"},
        {"cylinderOffset12Field", E, nullptr,
         "Um wieviel Grad KW in Drehrichtung ist der 2. Zylinder nach dem 1. Zylinder angeordnet?"},
        {"cylinderOffset23Field", E, nullptr,
         "Um wieviel Grad KW in Drehrichtung ist der 3. Zylinder nach dem 2. Zylinder angeordnet?"},
        {"dynamicFactor1Field", E, nullptr, manual},    {"dynamicFactor1RpmField", E, nullptr, manual},
        {"dynamicFactor2Field", E, nullptr, manual},    {"dynamicFactor2RpmField", E, nullptr, manual},
        {"injectionStartAngleField", E, nullptr,
         "Ab diesem Kurbelwellenwinkel wird für jeden Zylinder das Einspritzventil geöffnet."},
        {"injectorCorrection1Field", E, nullptr,
         "Um diese Menge wird die berechnete Einspritzzeit individuell für Zylinder 1 erweitert."},
        {"injectorCorrection2Field", E, nullptr,
         "Um diese Menge wird die berechnete Einspritzzeit individuell für Zylinder 2 erweitert."},
        {"injectorCorrection3Field", E, nullptr,
         "Um diese Menge wird die berechnete Einspritzzeit individuell für Zylinder 3 erweitert."},
        {"injectorBalance1Text", T, nullptr, balance},  {"injectorBalance2Text", T, nullptr, balance},
        {"injectorBalance3Text", T, nullptr, balance},
        {"injectorSwitchTime1Field", E, nullptr, switchTip}, {"injectorSwitchTime2Field", E, nullptr, switchTip},
        {"injectorSwitchTime3Field", E, nullptr, switchTip},
        {"quickStartRpmField", E, nullptr,
         "Zwischen Erkennen eines Sensorsignals und dem sicheren Erkennen der ersten Umdrehung nimmt die ORV alle "
         "Einstellungen der hier genannten Drehzahl an, um den Motorstart zu unterstützen."},
        {"startInjectionTimeField", E, nullptr, "Beim Start des Motors wird für diesen Zeitraum konstant eingespritzt."},
        {"startInjectionRevsField", E, nullptr,
         "Beim Start des Motors wird für diese Anzahl Umdrehungen konstant eingespritzt."},
        {"addStartInjectionCheck", pf::CK_CHECKBOX, "Einspritzwert addieren",
         "Der Start-Einspritzwert wird direkt verwendet oder zum berechneten Einspritzwert addiert."},
        {"limiterRpmField", E, nullptr, "Ab dieser Drehzahl wird der Zündzeitpunkt in Richtung 'spät' verstellt."},
        {"limiterAngleField", E, nullptr,
         "Oberhalb der Begrenzerdrehzahl wird der Zündzeitpunkt um diese Winkelangabe in Richtung 'spät' verstellt."},
        {"ignitionCutRpmField", E, nullptr, nullptr},
        {"limiterHysteresisField", E, nullptr,
         "Der Begrenzer wird bei Unterschreiten der (Begrenzerdrehzahl minus Hysterese) abgeschaltet"},
        {"coilChargeTimeField", E, nullptr, "Dies ist die konstante Ladezeit der Zündspule(n)."},
        {"coilOption", O, "Spule", "Es wird direkt eine Zündspule geschaltet."},
        {"externalDriverOption", O, "ext. Treiber",
         "Es wird eine Zündspule mit eigenem Treiber verwendet. Die ORV steuert diesen entsprechend an."},
        {"engineTempPoint1VoltsField", E, nullptr, "Einstellpunkt 1"}, {"engineTempPoint1TempField", E, nullptr, "Einstellpunkt 1"},
        {"engineTempPoint2VoltsField", E, nullptr, "Einstellpunkt 2"}, {"engineTempPoint2TempField", E, nullptr, "Einstellpunkt 2"},
        {"airTempPoint1VoltsField", E, nullptr, "Einstellpunkt 1"},    {"airTempPoint1TempField", E, nullptr, "Einstellpunkt 1"},
        {"airTempPoint2VoltsField", E, nullptr, "Einstellpunkt 2"},    {"airTempPoint2TempField", E, nullptr, "Einstellpunkt 2"},
        {"throttlePoint1VoltsField", E, nullptr, "Einstellpunkt 1"},   {"throttlePoint1PercentField", E, nullptr, "Einstellpunkt 1"},
        {"throttlePoint2VoltsField", E, nullptr, "Einstellpunkt 2"},   {"throttlePoint2PercentField", E, nullptr, "Einstellpunkt 2"},
        {"engineTempVoltsText", T, nullptr, measured}, {"airTempVoltsText", T, nullptr, measured},
        {"throttleVoltsText", T, nullptr, measured},   {"sensorDampingField", E, nullptr, nullptr},
        {"input1NoneOption", O, "ohne Funktion", unused}, {"input2NoneOption", O, "ohne Funktion", unused},
        {"input2LimiterOffOption", O, "Drehzahlbegrenzer ausschalten", "Der Drehzahlbegrenzer wird nicht beachtet"},
        {"input3NoneOption", O, "ohne Funktion", unused},
        {"input3LearnSaveOption", O, "Lern-Modus, EEPROM sichern",
         "Wenn der Lern-Modus eingeschaltet ist, speichert die ORV das Setup ins EEPROM, wenn der Motor zum "
         "Stillstand gekommen ist."},
        {"tachoPulsesField", E, nullptr, "Anzahl der Impulse pro Umdrehung am Drehzahlmesserausgang"},
        {"output1OffOption", O, "Aus", off},
        {"output1AboveOption", O, on, "der Ausgang 1 schaltet ein, wenn die Drehzahl überschritten ist"},
        {"output1BetweenOption", O, on, "Der Ausgang 1 schaltet ein, wenn die Drehzahl zwischen beiden Werten liegt."},
        {"output1LowerRpmField", E, nullptr, "Ober- oder unterhalb dieser Drehzahl wird der Ausgang 1 geschaltet."},
        {"output1UpperRpmField", E, nullptr, nullptr},
        {"output2OffOption", O, "Aus", off},
        {"output2AboveOption", O, on, "der Ausgang 2 schaltet ein, wenn die Drehzahl überschritten ist"},
        {"output2BetweenOption", O, on, "Der Ausgang 2 schaltet ein, wenn die Drehzahl zwischen beiden Werten liegt."},
        {"output2LearnModeOption", O, "Ein, wenn ORV lernt",
         "Wenn der Lern-Modus aktiv ist und alle Randbedingungen erfüllt sind, lernt die ORV. Dann wird dieser Ausgang "
         "eingeschaltet"},
        {"output2LowerRpmField", E, nullptr, "Ober- oder unterhalb dieser Drehzahl wird der Ausgang 2 geschaltet."},
        {"output2UpperRpmField", E, nullptr, nullptr},
    };
    int entries = 0;
    // Each row is looked up by name in the window, then compared in kind, caption, tip and initial
    // state.
    for (const Named& n : named) {
        SCOPED_TRACE(n.name);
        const int control = pf::FindControlByName(forms::settingsWindow, n.name);
        // A lookup that finds nothing gives 0. The test ends there, because the widget of control
        // 0 could not be asked for its tool tip.
        ASSERT_NE(control, 0);
        EXPECT_EQ(pf::ControlKindOf(control), n.kind);
        if (n.caption) { EXPECT_EQ(pf::ControlText(control), n.caption); }
        // For triggerGapCountField, whose tip is null, the comparison is against an empty string,
        // so a tip added to the window must be added to its row as well.
        EXPECT_EQ(pf::TestWidgetOfControl(control)->toolTip().toStdString(), n.tip ? n.tip : "");
        if (n.kind == E) {
            ++entries;
            // Entry fields get their text from the setup display, which has not run here; text
            // found now would have come from creation.
            EXPECT_EQ(pf::ControlText(control), "") << "empty until the setup display runs";
        }
        // Options start unselected for the same reason: which one of a group is on depends on the
        // setup.
        if (n.kind == O) { EXPECT_EQ(pf::ControlState(control), 0) << "no option selected after creation"; }
    }
    // This counts rows of the table above, so an entry row dropped by accident is noticed. A new
    // entry field needs both a row and a higher count.
    EXPECT_EQ(entries, 42);
}

// Every label, option, check box and frame title fits its control; every control lies inside
// one frame and the content; no two controls overlap.
TEST_F(SettingsLayout, NothingIsCutAndEveryControlLiesInsideOneFrame) {
    // Works with real font metrics of the running style, so it can fail on a machine with wider
    // fonts although no coordinate changed. Frames are collected first, then the other direct
    // children of the content are measured and compared with the frames and with one another.
    QWidget* content = Content();
    ASSERT_NE(content, nullptr);
    std::vector<QRect> frames;
    for (const QGroupBox* g : content->findChildren<QGroupBox*>()) {
        const QFontMetrics fm(g->font());
        // The title needs its text width plus 12 pixels: a title 100 pixels wide asks for a frame
        // of at least 112.
        EXPECT_LE(fm.horizontalAdvance(g->title()) + 12, g->width()) << g->title().toStdString();
        // Keeps the usable inside and not the outer rectangle, so a control that touches the title
        // line or border does not count as inside.
        frames.push_back(FrameInside(g));
    }
    std::vector<std::pair<QRect, std::string>> placed;
    // Only direct children are visited, which leaves out the inner widgets of composite controls.
    // It also means that a control parented to a frame would not be measured here.
    for (QWidget* w : content->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
        // A frame surrounds its controls, so letting it through would report each of them as an
        // overlap.
        if (qobject_cast<QGroupBox*>(w)) continue;
        const QFontMetrics fm(w->font());
        std::string what = w->objectName().toStdString();
        if (auto* label = qobject_cast<QLabel*>(w)) {
            // For a label the message uses its text instead of the object name, which makes a
            // failing caption easy to find on screen.
            what = label->text().toStdString();
            EXPECT_LE(fm.horizontalAdvance(label->text()), label->width()) << what;
            EXPECT_LE(fm.height(), label->height()) << what;
        } else if (auto* button = qobject_cast<QAbstractButton*>(w)) {
            const QStyle* style = button->style();
            // Check boxes and radio buttons have separate style metrics for the indicator and for
            // its distance to the caption, so the kind picks the metric.
            const int indicator = style->pixelMetric(qobject_cast<QCheckBox*>(w) ? QStyle::PM_IndicatorWidth
                                                                                  : QStyle::PM_ExclusiveIndicatorWidth,
                                                     nullptr, button);
            const int spacing = style->pixelMetric(qobject_cast<QCheckBox*>(w) ? QStyle::PM_CheckBoxLabelSpacing
                                                                               : QStyle::PM_RadioButtonLabelSpacing,
                                                   nullptr, button);
            // All three parts share the width. With an indicator of 14, a spacing of 4 and a
            // caption of 100 pixels, say, the control needs at least 118.
            EXPECT_LE(indicator + spacing + fm.horizontalAdvance(button->text()), button->width()) << what;
            EXPECT_LE(fm.height(), button->height()) << what;
        } else if (auto* entry = qobject_cast<QLineEdit*>(w)) {
            // An entry field needs more than the bare line height, as its frame takes part of it;
            // 4 pixels are asked for here.
            EXPECT_LE(fm.height() + 4, entry->height()) << what;
        }
        const QRect r = w->geometry();
        // A control may touch the edge: one at x 740 with width 10 still fits into 750, one with
        // width 11 does not.
        EXPECT_TRUE(QRect(0, 0, 750, 720).contains(r)) << what;
        int holders = 0;
        // Each containing frame adds 1. A sum of 0 means the control crosses a border or a title
        // or lies between frames; more than 1 means the insides of frames overlap.
        for (const QRect& f : frames) holders += f.contains(r);
        EXPECT_EQ(holders, 1) << what;
        // Compares with the controls placed so far, so each pair is tested once. Controls that
        // only touch share no pixel and pass.
        for (const auto& [other, name] : placed) EXPECT_FALSE(other.intersects(r)) << what << " overlaps " << name;
        placed.emplace_back(r, what);
    }
    // Guards the loop itself: with few or no children found, the checks above would pass without
    // having looked at much.
    EXPECT_GT(placed.size(), 100u);
}

// Shows the window at its design size first, then shrinks it and runs the size handling by hand.
TEST_F(SettingsLayout, ScrollBarsAppearOnlyBelowTheDesignSize) {
    auto* area = qobject_cast<QScrollArea*>(pf::TestWidgetOfControl(forms::settingsScrollArea));
    ASSERT_NE(area, nullptr);
    // The window is shown directly here and not through the program's own button, so the open flag
    // is set by hand.
    app::isSettingsWindowOpen = 1;
    pf::ShowWindow(forms::settingsWindow);
    Process();
    EXPECT_FALSE(area->horizontalScrollBar()->isVisible());
    EXPECT_FALSE(area->verticalScrollBar()->isVisible());
    // The position is kept and the size becomes 100 by 100, far below the 750 by 720 of the
    // content, so both directions need a scroll bar.
    pf::SetWindowGeometry(forms::settingsWindow, pf::KEEP, pf::KEEP, 100, 100);
    Process();
    // The handler reads the current event from this global. It is set and the handler called
    // directly, after Qt has had time to apply the new window size.
    app::currentEvent = pf::EV_SIZE;
    editors::HandleSettingsWindowEvents();
    Process();
    // The scroll area has to follow the window. Had it stayed 750 wide, the content would still
    // fit and no bar would appear.
    EXPECT_EQ(area->width(), 100);
    EXPECT_TRUE(area->horizontalScrollBar()->isVisible());
    EXPECT_TRUE(area->verticalScrollBar()->isVisible());
    EXPECT_EQ(area->verticalScrollBar()->singleStep(), 1);
    EXPECT_EQ(area->horizontalScrollBar()->singleStep(), 1);
}

// Not a check: the filled window as a picture for people to look at.
TEST_F(SettingsLayout, PictureOfTheFilledWindow) {
    const char* folder = std::getenv("ORV_SHOT_DIR");
    // Leaves the test as skipped, so an ordinary run writes no file.
    if (folder == nullptr) GTEST_SKIP() << "ORV_SHOT_DIR not set";
    // The values are raw setup values and not what the window displays. In the road test a raw 95
    // shows as 9500 for the limiter speed, 235 as 2.35 volts and 100 as 80 for the engine
    // temperature.
    orvlink::coilChargeTime = 8;
    orvlink::sensorBeforeTdc = 35;
    orvlink::triggerWheelTeeth = 36;
    orvlink::limiterRpm = 95;
    orvlink::ignitionCutRpm = 110;
    orvlink::engineTempPoint1Volts = 235;
    orvlink::engineTempPoint1Temp = 100;
    // The array index starts at 0, so this is the third injector; a negative balance is chosen so
    // that the sign is in the picture too.
    orvlink::injectorBalance[2] = -15;
    orvlink::injectorSwitchTimeUs[1] = 4000;
    orvlink::startInjectionUs = 10000;
    orvlink::output2Mode = 3;
    orvlink::input2Function = 1;
    // Copies the values set above into the controls, so it has to come after the last of them.
    editors::ShowSetupInSettingsWindow();
    // A measured voltage is not part of the setup, so it is written into its text control
    // separately.
    pf::SetControlText(forms::engineTempVoltsText, "2.55");
    pf::ShowWindow(forms::settingsWindow);
    // Lets the window lay out and paint before it is saved.
    Process();
    EXPECT_TRUE(pf::TestSaveWindowPng(forms::settingsWindow, std::string(folder) + "/settings-window.png"));
}

}  // namespace
