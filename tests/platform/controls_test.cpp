// Controls: entry rules and focus loss, option groups, scroll and progress bars, silent
// program writes, drop-downs, spin boxes, canvas input, names.
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollBar>
#include <QTest>

#include "tests/support/platform_fixture.h"

using namespace pf;
using pftest::ActiveWindow;
using pftest::Drain;
using pftest::DrainCode;

namespace {
struct Form {
    explicit Form(int windowFlags = 0) : win(ActiveWindow(500, 400, windowFlags)) {}
    int win;
    int Add(int kind, int x = 10, int y = 10) {   // controls straight into the window
        BeginControls(win);
        int c = 0;
        switch (kind) {
        case CK_ENTRY: c = NewEntry(x, y, 120, 22, "", 0); break;
        case CK_BUTTON: c = NewButton(x, y, 80, 24, "OK"); break;
        case CK_OPTION: c = NewOption(x, y, 80, 20, "o"); break;
        case CK_CHECKBOX: c = NewCheckBox(x, y, 80, 20, "c"); break;
        case CK_TEXT: c = NewText(x, y, 80, 20, "t", 0); break;
        }
        EndControls();
        return c;
    }
};
}  // namespace

// [SECTION] Entry fields

TEST(Entry, DigitsOnlyRefusesAnEditWithOtherCharactersAsAWhole) {
    Form f;
    BeginControls(f.win);
    int e = NewEntry(10, 10, 120, 22, "", EF_DIGITS_ONLY);
    EndControls();
    struct Case {
        const char* start;   // written by the program
        const char* typed;   // typed key by key after the text (End first)
        const char* pasted;  // inserted as one edit
        const char* result;
    } cases[] = {
        {"", "5", "", "5"},
        {"", "x", "", ""},
        {"", "", "12a", ""},        // refused whole, not "12"
        {"", "", "007", "007"},
        {"-20", "5", "", "-205"},   // program text stays; the user may append digits
        {"-20", "5x.-7", "", "-2057"},
        {"1,5", "", "", "1,5"},     // the program may write anything
    };
    for (const Case& c : cases) {
        SetControlText(e, c.start);
        TestFocus(e);
        QTest::keyClick(TestWidgetOfControl(e), Qt::Key_End);
        if (*c.typed) TestType(e, c.typed);
        if (*c.pasted) TestPaste(e, c.pasted);
        EXPECT_EQ(ControlText(e), c.result) << c.start << " + " << c.typed << c.pasted;
    }
    // deletions are always allowed, also of program-written non-digits
    SetControlText(e, "-20");
    TestFocus(e);
    QTest::keyClick(TestWidgetOfControl(e), Qt::Key_Home);
    QTest::keyClick(TestWidgetOfControl(e), Qt::Key_Delete);
    EXPECT_EQ(ControlText(e), "20");
}

TEST(Entry, MaxLengthReadOnlyAndExactText) {
    Form f;
    BeginControls(f.win);
    int e = NewEntry(10, 10, 300, 22, "", 0);
    int ro = NewEntry(10, 40, 300, 22, "fest", EF_READ_ONLY);
    EndControls();
    SetMaxLength(e, 100);
    TestType(e, std::string(105, 'a'));
    EXPECT_EQ(ControlText(e).size(), 100u);
    TestType(ro, "x");
    EXPECT_EQ(ControlText(ro), "fest");
    SetControlText(e, "  12 µs <b>");   // read back untouched
    EXPECT_EQ(ControlText(e), "  12 µs <b>");
}

TEST(Entry, FocusLostOnTabAndClickIntoAnotherField) {
    Form f;
    int a = f.Add(CK_ENTRY, 10, 10);
    int b = f.Add(CK_ENTRY, 10, 40);
    TestFocus(a);
    Drain();
    QTest::keyClick(TestWidgetOfControl(a), Qt::Key_Tab);
    auto ev = Drain();
    ASSERT_EQ(ev.size(), 1u);
    EXPECT_EQ(ev[0].code, EV_CONTROL);
    EXPECT_EQ(ev[0].control, a);
    EXPECT_EQ(ev[0].subtype, SUB_LOST_FOCUS);
    EXPECT_EQ(ev[0].window, f.win);
    ASSERT_EQ(QApplication::focusWidget(), TestWidgetOfControl(b));
    TestClick(a);   // back into a: b loses the focus
    ev = Drain();
    ASSERT_EQ(ev.size(), 1u);
    EXPECT_EQ(ev[0].control, b);
    EXPECT_EQ(ev[0].subtype, SUB_LOST_FOCUS);
}

TEST(Entry, NoFocusLostOnButtonClickWindowSwitchOrProgramWrite) {
    Form f;
    int a = f.Add(CK_ENTRY, 10, 10);
    int button = f.Add(CK_BUTTON, 10, 40);
    int check = f.Add(CK_CHECKBOX, 10, 70);
    TestFocus(a);
    Drain();
    TestClick(button);   // in a window without WF_CLICK_FOCUS a click takes no focus
    TestClick(check);
    auto ev = Drain();
    ASSERT_EQ(ev.size(), 2u);
    EXPECT_EQ(ev[0].control, button);
    EXPECT_EQ(ev[0].subtype, SUB_LEFT_CLICK);
    EXPECT_EQ(ev[1].control, check);
    EXPECT_EQ(ControlState(check), 1);   // state changed before the record is read
    EXPECT_EQ(QApplication::focusWidget(), TestWidgetOfControl(a));
    SetControlText(a, "7");
    EXPECT_TRUE(Drain().empty());
    int other = ActiveWindow();   // window switch
    ASSERT_EQ(QApplication::activeWindow(), TestWidgetOfWindow(other));
    EXPECT_TRUE(DrainCode(EV_CONTROL).empty());
    ActivateWindow(f.win);        // and back: still no record
    WaitEvent(10);
    EXPECT_TRUE(DrainCode(EV_CONTROL).empty());
}

// A window that asks for it gives the focus to a clicked button, check box or option; the
// field it leaves reports its loss before the click.
TEST(Entry, InAClickFocusWindowTheFieldsLossComesBeforeTheClick) {
    Form f(WF_CLICK_FOCUS);
    int a = f.Add(CK_ENTRY, 10, 10);
    int y = 10;
    for (int kind : {CK_BUTTON, CK_CHECKBOX, CK_OPTION}) {
        SCOPED_TRACE(kind);
        int clicked = f.Add(kind, 10, y += 30);
        TestFocus(a);
        Drain();
        TestClick(clicked);
        auto ev = Drain();
        ASSERT_EQ(ev.size(), 2u);
        EXPECT_EQ(ev[0].control, a);
        EXPECT_EQ(ev[0].subtype, SUB_LOST_FOCUS);
        EXPECT_EQ(ev[1].control, clicked);
        EXPECT_EQ(ev[1].subtype, SUB_LEFT_CLICK);
        EXPECT_EQ(FocusedControl(f.win), clicked);
    }
}

// The program moves the focus silently, also in a window that is not active yet: there the
// control gets it when the window becomes active.
TEST(Entry, FocusControlMovesTheFocusSilently) {
    Form f;
    int a = f.Add(CK_ENTRY, 10, 10);
    BeginControls(f.win);
    int canvas = NewCanvas(10, 40, 100, 50, CF_KEYBOARD);
    EndControls();
    TestFocus(a);
    Drain();
    EXPECT_EQ(FocusedControl(f.win), a);
    FocusControl(canvas);
    EXPECT_EQ(QApplication::focusWidget(), TestWidgetOfControl(canvas));
    EXPECT_EQ(FocusedControl(f.win), canvas);
    EXPECT_TRUE(Drain().empty()) << "the field reports no loss";

    int hidden = NewWindow(0, 0, 300, 200, "hidden", WF_HIDDEN);
    BeginControls(hidden);
    NewEntry(10, 10, 120, 22, "", 0);   // first in the Tab order
    int later = NewCanvas(10, 40, 100, 50, CF_KEYBOARD);
    EndControls();
    FocusControl(later);
    EXPECT_EQ(FocusedControl(hidden), later);
    ActivateWindow(hidden);
    Drain();
    EXPECT_EQ(QApplication::focusWidget(), TestWidgetOfControl(later));
}

// A text the program writes shows from its start, also in the field being typed in (a
// blank-padded text shows its words, not its blanks); the user's typing shows where it goes.
TEST(Entry, ProgramTextShowsFromItsStart) {
    Form f;
    int e = f.Add(CK_ENTRY);   // 120 pixels: neither text fits
    auto* edit = static_cast<QLineEdit*>(TestWidgetOfControl(e));
    const std::string padded = "Motor A" + std::string(93, ' ');
    struct Case {
        const char* name;
        bool typedFirst;     // the user types 40 characters into the field
        bool written;        // then the program writes the padded text
        bool startShown;
    } cases[] = {
        {"written", false, true, true},
        {"written into the field being typed in", true, true, true},
        {"typed", true, false, false},
    };
    for (const Case& c : cases) {
        SetControlText(e, "");
        if (c.typedFirst) TestType(e, std::string(40, 'x'));
        else edit->clearFocus();
        if (c.written) SetControlText(e, padded);
        edit->repaint();   // the shown part follows the cursor when the field is painted
        EXPECT_EQ(edit->cursorPositionAt(QPoint(1, edit->height() / 2)) == 0, c.startShown) << c.name;
        if (c.written) {
            EXPECT_EQ(ControlText(e), padded) << c.name << ": the blanks stay";
        }
    }
}

// Typing, mouse moves, hovering and repaints are no events of the program: each record
// would restart the COM period.
TEST(Entry, TypingMovingAndRepaintingQueueNothing) {
    Form f;
    BeginControls(f.win);
    int e = NewEntry(10, 10, 120, 22, "", 0);
    int canvas = NewCanvas(10, 40, 200, 100, CF_WHEEL);
    EndControls();
    TestFocus(e);
    Drain();
    TestType(e, "12,5 abc");
    QWidget* c = TestWidgetOfControl(canvas);
    c->setMouseTracking(true);
    for (int x = 0; x < 200; x += 20) QTest::mouseMove(c, QPoint(x, 50));
    QHoverEvent hover(QEvent::HoverMove, QPointF(30, 30), QPointF(30, 30), QPointF(20, 20));
    QApplication::sendEvent(c, &hover);
    c->repaint();
    TestWidgetOfWindow(f.win)->repaint();
    EXPECT_EQ(WaitEvent(30), EV_NONE);
    EXPECT_EQ(ControlText(e), "12,5 abc");
}

// [SECTION] Option groups

TEST(Options, GroupsEndAtAnotherKindAndStayExclusive) {
    Form f;
    int o1 = f.Add(CK_OPTION, 10, 10), o2 = f.Add(CK_OPTION, 10, 30), o3 = f.Add(CK_OPTION, 10, 50);
    f.Add(CK_TEXT, 10, 70);   // ends the group
    int p1 = f.Add(CK_OPTION, 10, 90), p2 = f.Add(CK_OPTION, 10, 110);
    for (int o : {o1, o2, o3, p1, p2}) EXPECT_EQ(ControlState(o), 0);   // none selected after creation
    SetControlState(o2, 1);
    SetControlState(p1, 1);
    EXPECT_EQ(ControlState(o2), 1);
    EXPECT_EQ(ControlState(p1), 1);   // another group is untouched
    TestClick(o3);
    EXPECT_EQ(ControlState(o2), 0);
    EXPECT_EQ(ControlState(o3), 1);
    EXPECT_EQ(ControlState(p1), 1);
    auto ev = Drain();
    ASSERT_EQ(ev.size(), 1u);   // only the click, no record for the deselected one
    EXPECT_EQ(ev[0].control, o3);
    EXPECT_EQ(ev[0].subtype, SUB_LEFT_CLICK);
    TestClick(o3);              // a click on the selected option keeps it selected
    EXPECT_EQ(ControlState(o3), 1);
    EXPECT_EQ(Drain().size(), 1u);
    for (int o : {o3, o1, o1, o3}) SetControlState(o, 1);   // selecting the selected one again changes nothing
    EXPECT_EQ(ControlState(o1), 0);
    EXPECT_EQ(ControlState(o3), 1);
    SetControlState(o3, 0);     // the program may deselect without selecting another
    for (int o : {o1, o2, o3}) EXPECT_EQ(ControlState(o), 0);
    EXPECT_TRUE(Drain().empty());
}

// [SECTION] Scroll bars and progress bars

TEST(ScrollBar, PageLimitsTheThumbPositions) {
    Form f;
    struct Case {
        int min, max, page, first, last;
    } cases[] = {
        {1, 199, 100, 1, 100},   // zoom 2, 100 records
        {1, 149, 50, 1, 100},    // zoom 3, 100 records: 100 + 50 - 1
        {0, 10, 1, 0, 10},
        {0, 10, 20, 0, 0},       // page longer than the range
    };
    BeginControls(f.win);
    int bar = NewScrollBar(10, 10, 300, 16, 0, 10, 1, false);
    EndControls();
    auto* q = static_cast<QScrollBar*>(TestWidgetOfControl(bar));
    for (const Case& c : cases) {
        SetControlRange(bar, c.min, c.max);
        SetControlPage(bar, c.page);
        EXPECT_EQ(q->minimum(), c.first) << c.min << ".." << c.max << " page " << c.page;
        EXPECT_EQ(q->maximum(), c.last) << c.min << ".." << c.max << " page " << c.page;
        EXPECT_EQ(ControlMinimum(bar), c.min);
        EXPECT_EQ(ControlMaximum(bar), c.max);
        SetControlState(bar, c.last);
        EXPECT_EQ(ControlState(bar), c.last);
    }
    EXPECT_TRUE(DrainCode(EV_CONTROL).empty());   // program writes are silent
    SetControlRange(bar, 1, 199);
    SetControlPage(bar, 100);
    SetControlState(bar, 50);
    q->triggerAction(QAbstractSlider::SliderSingleStepSub);   // the user moves it
    auto ev = Drain();
    ASSERT_EQ(ev.size(), 1u);
    EXPECT_EQ(ev[0].subtype, SUB_CHANGE);
    EXPECT_EQ(ControlState(bar), 49);
}

TEST(ProgressBar, EmptyRangeShowsNoBusyAnimation) {
    Form f;
    BeginControls(f.win);
    int p = NewProgressBar(10, 10, 200, 16, 0, 0);
    EndControls();
    auto* q = static_cast<QProgressBar*>(TestWidgetOfControl(p));
    EXPECT_GT(q->maximum(), q->minimum());   // Qt animates max == min as "busy"
    SetControlRange(p, 0, 1000);
    SetControlState(p, 1500);                // values outside occur
    EXPECT_EQ(ControlState(p), 1500);
    EXPECT_EQ(q->value(), 1000);
    SetControlState(p, -3);
    EXPECT_EQ(q->value(), 0);
    EXPECT_EQ(ControlMaximum(p), 1000);
}

// [SECTION] Texts, lists, spin boxes

TEST(Texts, LabelsAndCaptionsAreShownAsTyped) {
    Form f;
    BeginControls(f.win);
    int l = NewText(10, 10, 200, 60, "a\rb", TF_RIGHT);
    int b = NewButton(10, 80, 200, 24, "Zünd- & Einspritz");
    EndControls();
    SetControlText(l, "<b>x</b>\r\nzwei\rdrei");
    EXPECT_EQ(ControlText(l), "<b>x</b>\r\nzwei\rdrei");   // read back exactly as written
    auto* q = static_cast<QLabel*>(TestWidgetOfControl(l));
    EXPECT_EQ(q->textFormat(), Qt::PlainText);
    EXPECT_EQ(q->text(), QString("<b>x</b>\nzwei\ndrei"));
    EXPECT_EQ(ControlText(b), "Zünd- & Einspritz");
    EXPECT_EQ(static_cast<QPushButton*>(TestWidgetOfControl(b))->text(), QString("Zünd- && Einspritz"));
    SetTextColour(l, Rgb(255, 0, 0));
    EXPECT_EQ(ControlTextColour(l), Rgb(255, 0, 0));
}

// A label written with the text it shows is left alone; every other text still shows.
TEST(Texts, ALabelWrittenAgainShowsEachNewText) {
    Form f;
    BeginControls(f.win);
    int l = NewText(10, 10, 200, 60, "0", 0);
    EndControls();
    auto* q = static_cast<QLabel*>(TestWidgetOfControl(l));
    const struct {
        const char* written;
        const char* shown;
    } steps[] = {{"0", "0"}, {"1", "1"}, {"1", "1"}, {"1\r2", "1\n2"}, {"1\r2", "1\n2"}, {"1\n2", "1\n2"}, {"", ""}, {"0", "0"}};
    for (const auto& step : steps) {
        SetControlText(l, step.written);
        EXPECT_EQ(q->text(), QString(step.shown)) << "after \"" << step.written << "\"";
        EXPECT_EQ(ControlText(l), step.written);
    }
}

// A text colour written again leaves the palette as it is; a new one, or the colour the
// label's inherited palette happens to have, is set (and then stays when the inherited one changes).
TEST(Texts, TextColourWrittenAgainOrAnewIsTheLabelsOwn) {
    Form f;
    BeginControls(f.win);
    int l = NewText(10, 10, 200, 20, "0", 0);
    EndControls();
    auto* q = TestWidgetOfControl(l);
    QWidget* window = TestWidgetOfWindow(f.win);
    const auto inherit = [window](const QColor& c) {
        QPalette p = window->palette();
        for (QPalette::ColorRole role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText}) p.setColor(role, c);
        window->setPalette(p);
    };
    inherit(QColor(1, 2, 3));
    ASSERT_EQ(q->palette().color(QPalette::WindowText), QColor(1, 2, 3));
    SetTextColour(l, Rgb(1, 2, 3));
    inherit(QColor(9, 9, 9));
    EXPECT_EQ(q->palette().color(QPalette::WindowText), QColor(1, 2, 3));
    for (Colour c : {Rgb(255, 0, 0), Rgb(255, 0, 0), Rgb(0, 0, 0), Rgb(0, 0, 0), Rgb(255, 0, 0)}) {
        SetTextColour(l, c);
        for (QPalette::ColorRole role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText})
            EXPECT_EQ(q->palette().color(QPalette::Inactive, role), QColor(RedOf(c), GreenOf(c), BlueOf(c))) << c;
        EXPECT_EQ(ControlTextColour(l), c);
    }
}

TEST(DropDown, SelectionAndEmptyList) {
    Form f;
    BeginControls(f.win);
    int d = NewDropDown(10, 10, 150, 22);
    EndControls();
    EXPECT_EQ(ControlText(d), "");
    EXPECT_EQ(ControlState(d), -1);
    AddListItem(d, "/dev/ttyUSB0");
    AddListItem(d, "/dev/ttyUSB1");
    EXPECT_EQ(ControlState(d), -1);   // appending selects nothing
    EXPECT_EQ(ControlText(d), "");
    SetControlState(d, 1);
    EXPECT_EQ(ControlText(d), "/dev/ttyUSB1");
    EXPECT_EQ(ListCount(d), 2);
    EXPECT_EQ(ListItemText(d, 0), "/dev/ttyUSB0");
    ClearList(d);
    EXPECT_EQ(ControlText(d), "");
    EXPECT_EQ(ControlState(d), -1);
    EXPECT_TRUE(Drain().empty());
}

TEST(SpinBox, ReportsWhichArrowAndKeepsTheProgramText) {
    Form f;
    BeginControls(f.win);
    int s = NewSpinBox(10, 10, 100, 24, 1, 20);
    EndControls();
    SetControlText(s, "100.0%");
    TestStepSpin(s, true);
    TestStepSpin(s, false);
    auto ev = Drain();
    ASSERT_EQ(ev.size(), 2u);
    EXPECT_EQ(ev[0].subtype, SUB_STEP_UP);
    EXPECT_EQ(ev[1].subtype, SUB_STEP_DOWN);
    EXPECT_EQ(ControlText(s), "100.0%");
}

// [SECTION] Canvases, scroll areas, names

TEST(Canvas, ClicksAndWheelWithPositionAndModifiers) {
    Form f;
    BeginControls(f.win);
    int wheel = NewCanvas(10, 10, 200, 100, CF_WHEEL);
    int plain = NewCanvas(10, 120, 200, 100, 0);
    EndControls();
    TestClick(wheel, false, 30, 40, MOD_SHIFT);
    TestClick(wheel, true, 5, 6);
    TestWheel(wheel, -1, MOD_CONTROL, 50, 60);
    TestWheel(plain, 1);   // no wheel flag: nothing
    struct Got {
        int sub, x, y, wheel, mods;
    };
    std::vector<Got> got;
    while (WaitEvent(0) == EV_CONTROL)
        got.push_back({EventSubtype(), EventMouseX(), EventMouseY(), EventWheelDelta(), EventModifiers()});
    ASSERT_EQ(got.size(), 3u);
    EXPECT_EQ(got[0].sub, SUB_LEFT_CLICK);
    EXPECT_EQ(got[0].x, 30);
    EXPECT_EQ(got[0].y, 40);
    EXPECT_EQ(got[0].mods, MOD_SHIFT);
    EXPECT_EQ(got[1].sub, SUB_RIGHT_CLICK);
    EXPECT_EQ(got[2].sub, SUB_WHEEL);
    EXPECT_EQ(got[2].wheel, -1);
    EXPECT_EQ(got[2].mods, MOD_CONTROL);
    EXPECT_EQ(got[2].x, 50);
}

TEST(ScrollArea, ControlsInsideBelongToTheWindowAndNamesFindThem) {
    Form f;
    BeginControls(f.win);
    int area = NewScrollArea(0, 0, 500, 400, 900, 700, 1, AF_NO_BORDER);
    EndControls();
    BeginControls(area);
    int field = NewEntry(800, 600, 80, 22, "", 0);
    EndControls();
    SetControlName(field, "limiterRpmField");
    SetWindowName(f.win, "settingsWindow");
    EXPECT_EQ(ControlWindow(field), f.win);
    EXPECT_EQ(FindControlByName(f.win, "limiterRpmField"), field);
    EXPECT_EQ(FindControlByName(f.win, "nothing"), 0);
    EXPECT_EQ(TestWidgetOfControl(field)->objectName(), QString("limiterRpmField"));
    EXPECT_EQ(InnerWidth(area), 900);
    SetInnerSize(area, 950, 710);
    EXPECT_EQ(InnerHeight(area), 710);
    EXPECT_EQ(ControlKindOf(area), CK_SCROLLAREA);
    EXPECT_EQ(ControlKindOf(f.win), 0);   // a window is no control
}

TEST(Fonts, MissingFamiliesFallBackAndCurierIsMonospace) {
    int curier = LoadFont("curier", 9);
    EXPECT_NE(FontFamily(curier), "");
    EXPECT_NE(FontFamily(curier), "curier");
    EXPECT_EQ(FontPoints(curier), 9);
    int none = LoadFont("NoSuchFamilyAnywhere", 12);
    EXPECT_NE(FontFamily(none), "");
    Form f;
    SetDefaultControlFont(curier);
    int l = f.Add(CK_TEXT);
    EXPECT_EQ(TestWidgetOfControl(l)->font().pixelSize(), 9);
    EXPECT_TRUE(QFontInfo(TestWidgetOfControl(l)->font()).fixedPitch());
}
