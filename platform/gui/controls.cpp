// Controls: creation at absolute positions, texts and states (program writes are silent),
// the rules the platform enforces (digits-only entries, option groups, scroll-bar pages),
// canvases with a retained picture, and fonts.
//
// Index: [SECTION] Widgets  [SECTION] Containers  [SECTION] Creation  [SECTION] Texts and states
//        [SECTION] Keyboard focus  [SECTION] Look and place  [SECTION] Drop-down lists  [SECTION] Fonts
#include <QAbstractSpinBox>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFocusEvent>
#include <QFontDatabase>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTextDocument>
#include <QValidator>
#include <QWheelEvent>

#include "platform/core/pf_core_internal.h"
#include "platform/gui/gui_internal.h"

namespace pf::gui {

namespace {

// Dynamic property holding a widget's control number. Register sets it, and FocusedControl finds
// the way back from a widget to its control by it.
const char* kControlProperty = "pfControl";

// [SECTION] Widgets

// Any edit that would bring in a character other than 0-9 is refused as a whole; deletions
// and text the program wrote stay editable. The inserted part is the new text minus the
// common prefix and suffix with the last text. A signed entry also takes a "-" that becomes
// the first and only minus of the text.
class DigitsValidator : public QValidator {
public:
    explicit DigitsValidator(QObject* parent) : QValidator(parent) {}
    // The text before the edit under test. It must follow every change of the entry, or the next
    // edit is compared with the wrong text and old characters count as inserted.
    QString last;
    bool allowSign = false;
    // With last "120" and input "12x0" the common prefix is 2 and the suffix 1, which leaves "x"
    // to be tested and refused. A deletion leaves nothing to test and passes, down to the empty
    // text.
    State validate(QString& input, int&) const override {
        const int n = int(input.size()), m = int(last.size());
        int p = 0;
        while (p < n && p < m && input[p] == last[p]) ++p;
        // The suffix stops where the prefix ended, so the two never overlap: from "1" to "11" the
        // prefix takes one character, the suffix none, and the second "1" is tested.
        int s = 0;
        while (s < n - p && s < m - p && input[n - 1 - s] == last[m - 1 - s]) ++s;
        for (int i = p; i < n - s; ++i) {
            // count looks at the whole new text, so a "-" typed before an existing "-5" is
            // refused.
            if (allowSign && i == 0 && input[i] == u'-' && input.count(u'-') == 1) continue;
            if (input[i] < u'0' || input[i] > u'9') return Invalid;
        }
        return Acceptable;
    }
};

class PfEntry : public QLineEdit {
public:
    explicit PfEntry(QWidget* parent) : QLineEdit(parent) {}
    // Set by NewEntry once Register has given the number.
    int number = 0;

protected:
    // Focus lost counts only when the focus moves to another control of the same window:
    // not on a window switch, a box popping up or a context menu.
    void focusOutEvent(QFocusEvent* e) override {
        QLineEdit::focusOutEvent(e);
        const Qt::FocusReason r = e->reason();
        if (r == Qt::ActiveWindowFocusReason || r == Qt::PopupFocusReason || r == Qt::MenuBarFocusReason) return;
        // During this event Qt already names the new focus widget; it is null when no widget of
        // the application takes the focus.
        QWidget* next = QApplication::focusWidget();
        if (!next || next == this || next->window() != window() || QApplication::activeModalWidget()) return;
        PostControl(number, SUB_LOST_FOCUS);
    }
};

// Option buttons: a click on a selected option keeps it selected; groups are the platform's.
class PfOption : public QRadioButton {
public:
    // Qt's own exclusivity would join all options under one parent into a single group. It is off,
    // and SelectOption keeps the groups, so that one container can hold several.
    explicit PfOption(QWidget* parent) : QRadioButton(parent) { setAutoExclusive(false); }

protected:
    // The inherited version would toggle, and with the exclusivity off a click could then clear
    // the selected option.
    void nextCheckState() override { setChecked(true); }
};

// Spin box whose text the program writes freely and which reports only which arrow was used.
class PfSpin : public QAbstractSpinBox {
public:
    explicit PfSpin(QWidget* parent) : QAbstractSpinBox(parent) {
        // Read-only towards the user only; SetText still writes to the line edit.
        lineEdit()->setReadOnly(true);
        setButtonSymbols(QAbstractSpinBox::UpDownArrows);
    }
    int number = 0;
    void SetText(const QString& t) { lineEdit()->setText(t); }
    // Posts the direction and changes nothing itself: the program has to write the new text. A
    // step of 10, as Qt sends for a page key, is also a single record.
    void stepBy(int steps) override {
        if (steps != 0) PostControl(number, steps > 0 ? SUB_STEP_UP : SUB_STEP_DOWN);
    }

protected:
    // Both arrows stay enabled whatever the text shows, since the range kept in the control entry
    // is not consulted here.
    StepEnabled stepEnabled() const override { return StepUpEnabled | StepDownEnabled; }
};

// Keeps its picture in image and only copies it to the screen in paintEvent. Drawing code gets the
// picture through CanvasImage and reports with CanvasChanged, which counts the change and asks for
// the repaint.
class PfCanvas : public QWidget {
public:
    PfCanvas(QWidget* parent, int w, int h, int flags) : QWidget(parent), flags_(flags) {
        // At least 1 by 1 pixel: a QImage with a side of 0 is null and cannot be painted on.
        image = QImage(qMax(w, 1), qMax(h, 1), QImage::Format_RGB32);
        image.fill(Qt::white);
        setFocusPolicy((flags & CF_KEYBOARD) ? Qt::ClickFocus : Qt::NoFocus);
        // paintEvent covers the whole widget, so Qt need not clear the background first, which
        // would flicker.
        setAttribute(Qt::WA_OpaquePaintEvent);
    }
    ~PfCanvas() override {
        // Both calls run while image still exists, as members are destroyed after the destructor's
        // body.
        PixelCanvasGoing(number);
        VectorCanvasGoing(number);
    }
    int number = 0;
    QImage image;
    int changes = 0;   // counts every change of the picture (drawings, resizes)

    // Keeps the picture from its top left corner. From 100 x 50 to 150 x 40 the 50 new columns are
    // white and the lowest 10 rows are lost.
    void Resize(int w, int h) {
        if (w == image.width() && h == image.height()) return;
        ++changes;
        // The two calls before the exchange still find the old picture in image, the two after it
        // the new one. The pixel memory changes in between, so their order around the assignment
        // matters.
        PixelPictureReplacing(number);
        VectorPictureReplacing(number);
        QImage n(qMax(w, 1), qMax(h, 1), QImage::Format_RGB32);
        n.fill(Qt::white);
        QPainter p(&n);
        p.drawImage(0, 0, image);
        // The painter must let go of n before it is assigned: copying an image that is still being
        // painted on makes Qt duplicate its pixels.
        p.end();
        image = n;
        PixelPictureReplaced(number);
        VectorPictureReplaced(number);
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        // Drawn into the full widget area, so the picture is scaled whenever its size and the
        // widget's differ; SetControlGeometry keeps them equal.
        p.drawImage(QRect(0, 0, width(), height()), image);
        if (flags_ & CF_BORDER) {   // drawn over the picture's outer edge; the drawing size stays
            p.setPen(QColor(128, 128, 128));
            p.drawRect(0, 0, width() - 1, height() - 1);
        }
    }
    // An ignored press would pass on to the parent, and the release would then not arrive here.
    void mousePressEvent(QMouseEvent* e) override { e->accept(); }
    void mouseReleaseEvent(QMouseEvent* e) override {
        e->accept();
        const QPoint pos = e->position().toPoint();
        // The pressed widget keeps the mouse until the release, so the release may lie outside;
        // such a click counts as cancelled.
        if (!rect().contains(pos)) return;
        if (e->button() == Qt::LeftButton)
            PostControl(number, SUB_LEFT_CLICK, pos.x(), pos.y(), 0, ToPfModifiers(e->modifiers()));
        else if (e->button() == Qt::RightButton)
            PostControl(number, SUB_RIGHT_CLICK, pos.x(), pos.y(), 0, ToPfModifiers(e->modifiers()));
    }
    void wheelEvent(QWheelEvent* e) override {
        // An ignored wheel event goes on to the parent, so a scroll area around this canvas can
        // scroll.
        if (!(flags_ & CF_WHEEL)) {
            e->ignore();
            return;
        }
        e->accept();
        const QPoint a = e->angleDelta();
        // The horizontal movement counts only when there is no vertical one. Small steps add up:
        // four events of 30 reach 120 and give one record.
        wheelSum_ += a.y() != 0 ? a.y() : a.x();
        if (wheelSum_ >= 120 || wheelSum_ <= -120) {   // one record per notch-sized event
            const int sign = wheelSum_ > 0 ? 1 : -1;
            // Cleared rather than lowered by 120, so a single event of 240 is one record too.
            wheelSum_ = 0;
            const QPoint pos = e->position().toPoint();
            PostControl(number, SUB_WHEEL, pos.x(), pos.y(), sign, ToPfModifiers(e->modifiers()));
        }
    }

private:
    int flags_;
    int wheelSum_ = 0;
};

// [SECTION] Containers

struct ContainerState {
    int lastKind = 0;     // kind of the control created last in this container
    int group = 0;        // option group of a run of options
};
std::map<QWidget*, ContainerState> containers;
// The parent for new controls, set by BeginControls and cleared by EndControls. Inside a scroll
// area it is the inner widget, while currentWindow stays the window around it.
QWidget* currentContainer = nullptr;
int currentWindow = 0;
// Counts across all containers, because SelectOption compares group numbers over the whole control
// table. Group 0 is left to controls that are no options.
int nextGroup = 1;
QFont defaultControlFont;
bool haveDefaultFont = false;

// "A & B" becomes "A && B", which Qt shows as a single "&".
QString Caption(const Text& t) {   // "&" is a character, not a mnemonic
    QString s = Q(t);
    s.replace(QLatin1Char('&'), QLatin1String("&&"));
    return s;
}

QString LineBreaks(const Text& t) {   // CR, CR LF and LF all break lines
    QString s = Q(t);
    if (t.find('\r') == Text::npos) return s;
    // CR LF has to go first; otherwise its CR would become a second line break.
    s.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    s.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    return s;
}

// Registers a widget as a control of the current container; returns its number.
int Register(QWidget* w, int kind, int x, int y, int width, int height, int flags) {
    const int number = NewHandle();
    ControlEntry& c = controls[size_t(number)];
    c.widget = w;
    c.kind = kind;
    c.window = currentWindow;
    c.flags = flags;
    // Lets FocusedControl get from the widget back to the number.
    w->setProperty(kControlProperty, number);
    w->setFont(ControlFontDefault());
    w->setGeometry(x, y, width, height);
    ContainerState& cs = containers[currentContainer];
    if (kind == CK_OPTION) {
        // An option starts a new group when the control created before it in this container was of
        // another kind. Option, option, button, option gives two groups: the first two together
        // and the last alone. The order of creation therefore decides the grouping.
        if (cs.lastKind != CK_OPTION) cs.group = nextGroup++;
        c.group = cs.group;
    }
    cs.lastKind = kind;
    if (kind == CK_FRAME) w->lower();   // controls lie over frames
    // A child added to a window that is already visible stays hidden until it is shown.
    w->show();
    return number;
}

// Shows the entry's value limited to its range but keeps the value as written. With 0 to 100 a
// value of 130 fills the bar; after a change to 0 to 200 the same 130 shows in full.
void ApplyProgress(ControlEntry& c) {
    auto* p = static_cast<QProgressBar*>(c.widget.data());
    ProgramWrite guard;
    if (c.maximum <= c.minimum) {   // Qt would animate a 0..0 bar as "busy"
        p->setRange(0, 1);
        p->setValue(c.value >= c.maximum && c.maximum > c.minimum ? 1 : 0);
        return;
    }
    p->setRange(c.minimum, c.maximum);
    p->setValue(qBound(c.minimum, c.value, c.maximum));
}

void ApplyScrollRange(ControlEntry& c) {
    auto* b = static_cast<QScrollBar*>(c.widget.data());
    ProgramWrite guard;
    // setRange may move the value into the new range, and valueChanged would then post a
    // SUB_CHANGE the user did not cause.
    const QSignalBlocker block(b);
    const int page = qMax(c.page, 1);
    // Here maximum is the last visible position, while Qt's maximum is the last start of a page.
    // For 0 to 99 with page 10 the bar ends at 90, showing 90 to 99. A page larger than the range
    // leaves just the minimum.
    b->setRange(c.minimum, qMax(c.minimum, c.maximum - page + 1));
    b->setPageStep(page);
    b->setSingleStep(1);
}

QWidget* Parent() {   // the current container; a control without one is not created
    if (!currentContainer) Fail("control created outside BeginControls/EndControls");
    return currentContainer;
}

// Push buttons, check boxes and options take the focus by Tab; by a click only in a
// WF_CLICK_FOCUS window, so elsewhere a click leaves the focus on the field being edited.
Qt::FocusPolicy ButtonFocus() {
    const WindowEntry* w = WindowAt(currentWindow);
    return w && (w->flags & WF_CLICK_FOCUS) ? Qt::StrongFocus : Qt::TabFocus;
}

// A text the program writes shows from its start. Qt's setText leaves the cursor at the end,
// which shows only the end of a long text (of a blank-padded one: nothing).
void WriteEntryText(QLineEdit* e, const Text& text) {
    e->setText(Q(text));
    e->setCursorPosition(0);
}

}  // namespace

// The way from a number to its entry: 0, numbers outside the table and entries without a widget
// all give nullptr, so callers test one result.
ControlEntry* ControlAt(int control) {
    if (control <= 0 || control >= int(controls.size()) || !controls[size_t(control)].widget) return nullptr;
    return &controls[size_t(control)];
}

QFont ControlFontDefault() { return haveDefaultFont ? defaultControlFont : QApplication::font(); }

// Points at the canvas's own member. Resize stores the new picture in the same object, so the
// pointer stays good but size and pixels change; it ends with the widget.
QImage* CanvasImage(int canvas) {
    ControlEntry* c = ControlAt(canvas);
    if (!c || c->kind != CK_CANVAS) return nullptr;
    return &static_cast<PfCanvas*>(c->widget.data())->image;
}

// To be called after drawing into CanvasImage, as writing pixels repaints nothing by itself.
// update() only schedules the repaint, so many calls in a row cost few paints.
void CanvasChanged(int canvas) {
    ControlEntry* c = ControlAt(canvas);
    if (!c || c->kind != CK_CANVAS) return;
    ++static_cast<PfCanvas*>(c->widget.data())->changes;
    c->widget->update();
}

// -1 stands for no canvas, since 0 is a canvas that has not changed yet.
int CanvasChanges(int canvas) {
    ControlEntry* c = ControlAt(canvas);
    return c && c->kind == CK_CANVAS ? static_cast<PfCanvas*>(c->widget.data())->changes : -1;
}

}  // namespace pf::gui

namespace pf {

using namespace pf::gui;

// [SECTION] Creation

void BeginControls(int windowOrScrollArea) {
    // Cleared first, so after a wrong number the New functions create nothing rather than filling
    // the previous container.
    currentContainer = nullptr;
    currentWindow = 0;
    if (WindowEntry* w = WindowAt(windowOrScrollArea)) {
        currentContainer = w->widget;
        currentWindow = windowOrScrollArea;
    } else if (ControlEntry* c = ControlAt(windowOrScrollArea); c && c->kind == CK_SCROLLAREA) {
        // Positions now count from the corner of the inner widget, and the controls scroll with
        // it.
        currentContainer = c->content;
        currentWindow = c->window;
    } else {
        Fail("BeginControls: " + std::to_string(windowOrScrollArea) + " is neither a window nor a scroll area");
    }
}

void EndControls() {
    currentContainer = nullptr;
    currentWindow = 0;
}

int NewText(int x, int y, int w, int h, const Text& text, int flags) {
    if (!Parent()) return 0;
    auto* l = new QLabel(Parent());
    // Plain text shows "<b>" as typed; Qt's default would guess whether it is markup.
    l->setTextFormat(Qt::PlainText);
    Qt::Alignment a = Qt::AlignTop | Qt::AlignLeft;
    if (flags & TF_RIGHT) a = Qt::AlignTop | Qt::AlignRight;
    // Tested last, so centring wins when both flags are set.
    if (flags & TF_CENTRE) a = Qt::AlignTop | Qt::AlignHCenter;
    l->setAlignment(a);
    l->setText(LineBreaks(text));
    const int n = Register(l, CK_TEXT, x, y, w, h, flags);
    // Kept as given, since the label holds converted line breaks. ControlText returns this copy,
    // and SetControlText compares with it.
    controls[size_t(n)].text = text;
    return n;
}

int NewEntry(int x, int y, int w, int h, const Text& text, int flags) {
    if (!Parent()) return 0;
    auto* e = new PfEntry(Parent());
    // Written before the validator exists, so the starting text may hold any characters.
    WriteEntryText(e, text);
    if (flags & EF_READ_ONLY) e->setReadOnly(true);
    if (flags & (EF_DIGITS_ONLY | EF_SIGNED_DIGITS)) {
        auto* v = new DigitsValidator(e);
        v->allowSign = (flags & EF_SIGNED_DIGITS) != 0;
        v->last = e->text();
        // Follows the user's edits. SetControlText blocks signals and therefore updates last
        // itself. The validator is a child of the entry and goes with it.
        QObject::connect(e, &QLineEdit::textChanged, v, [v](const QString& t) { v->last = t; });
        e->setValidator(v);
    }
    const int n = Register(e, CK_ENTRY, x, y, w, h, flags);
    e->number = n;
    return n;
}

int NewButton(int x, int y, int w, int h, const Text& caption) {
    if (!Parent()) return 0;
    auto* b = new QPushButton(Caption(caption), Parent());
    // Otherwise Enter in a dialog could press this button while the focus is elsewhere.
    b->setAutoDefault(false);
    b->setDefault(false);
    b->setFocusPolicy(ButtonFocus());
    const int n = Register(b, CK_BUTTON, x, y, w, h, 0);
    controls[size_t(n)].text = caption;
    QObject::connect(b, &QPushButton::clicked, [n]() { PostControl(n, SUB_LEFT_CLICK); });
    return n;
}

int NewCheckBox(int x, int y, int w, int h, const Text& caption) {
    if (!Parent()) return 0;
    auto* b = new QCheckBox(Caption(caption), Parent());
    b->setTristate(false);
    b->setFocusPolicy(ButtonFocus());
    const int n = Register(b, CK_CHECKBOX, x, y, w, h, 0);
    controls[size_t(n)].text = caption;
    QObject::connect(b, &QCheckBox::clicked, [n]() { PostControl(n, SUB_LEFT_CLICK); });   // state already changed
    return n;
}

namespace {
// Runs through the whole table, as a group is only a number in the entries. setChecked emits no
// clicked signal, so nothing is posted from here.
void SelectOption(int option) {   // checks it and unchecks the rest of its group
    ControlEntry* c = ControlAt(option);
    if (!c) return;
    ProgramWrite guard;
    for (size_t i = 1; i < controls.size(); ++i) {
        ControlEntry& o = controls[i];
        if (o.widget && o.kind == CK_OPTION && o.group == c->group && int(i) != option)
            static_cast<QAbstractButton*>(o.widget.data())->setChecked(false);
    }
    static_cast<QAbstractButton*>(c->widget.data())->setChecked(true);
}
}  // namespace

int NewOption(int x, int y, int w, int h, const Text& caption) {
    if (!Parent()) return 0;
    auto* b = new PfOption(Parent());
    b->setText(Caption(caption));
    b->setFocusPolicy(ButtonFocus());
    const int n = Register(b, CK_OPTION, x, y, w, h, 0);
    controls[size_t(n)].text = caption;
    QObject::connect(b, &QRadioButton::clicked, [n]() {
        // Qt has already checked the clicked option. The rest of the group is cleared before the
        // record is posted, so its receiver finds exactly one option selected.
        SelectOption(n);
        PostControl(n, SUB_LEFT_CLICK);
    });
    return n;
}

// Controls placed inside a frame are its siblings, not its children: they belong to the same
// container, and Register lowers the frame beneath them.
int NewFrame(int x, int y, int w, int h, const Text& title) {
    if (!Parent()) return 0;
    auto* g = new QGroupBox(Caption(title), Parent());
    g->setFocusPolicy(Qt::NoFocus);
    const int n = Register(g, CK_FRAME, x, y, w, h, 0);
    controls[size_t(n)].text = title;
    return n;
}

int NewProgressBar(int x, int y, int w, int h, int minimum, int maximum) {
    if (!Parent()) return 0;
    auto* p = new QProgressBar(Parent());
    p->setTextVisible(false);
    const int n = Register(p, CK_PROGRESS, x, y, w, h, 0);
    ControlEntry& c = controls[size_t(n)];
    c.minimum = minimum;
    c.maximum = maximum;
    c.value = minimum;
    ApplyProgress(c);
    return n;
}

int NewDropDown(int x, int y, int w, int h) {
    if (!Parent()) return 0;
    auto* b = new QComboBox(Parent());
    b->setEditable(false);
    const int n = Register(b, CK_DROPDOWN, x, y, w, h, 0);
    QObject::connect(b, &QComboBox::activated, [n](int) { PostControl(n, SUB_CHANGE); });   // user choices only
    return n;
}

int NewSpinBox(int x, int y, int w, int h, int minimum, int maximum) {
    if (!Parent()) return 0;
    auto* s = new PfSpin(Parent());
    const int n = Register(s, CK_SPIN, x, y, w, h, 0);
    s->number = n;
    // The range is only stored for ControlMinimum and ControlMaximum; the widget does not enforce
    // it.
    controls[size_t(n)].minimum = minimum;
    controls[size_t(n)].maximum = maximum;
    return n;
}

int NewScrollBar(int x, int y, int w, int h, int minimum, int maximum, int page, bool vertical) {
    if (!Parent()) return 0;
    auto* b = new QScrollBar(vertical ? Qt::Vertical : Qt::Horizontal, Parent());
    b->setFocusPolicy(Qt::NoFocus);
    const int n = Register(b, CK_SCROLLBAR, x, y, w, h, 0);
    ControlEntry& c = controls[size_t(n)];
    c.minimum = minimum;
    c.maximum = maximum;
    c.page = page;
    ApplyScrollRange(c);
    {
        ProgramWrite guard;
        const QSignalBlocker block(b);
        b->setValue(minimum);
    }
    // Connected after the range and the first value are set, so creation posts nothing.
    QObject::connect(b, &QScrollBar::valueChanged, [n](int) { PostControl(n, SUB_CHANGE); });
    return n;
}

int NewScrollArea(int x, int y, int w, int h, int innerWidth, int innerHeight, int step, int flags) {
    if (!Parent()) return 0;
    auto* a = new QScrollArea(Parent());
    // Needs no parent here: setWidget makes the scroll area its owner.
    auto* content = new QWidget;
    content->resize(innerWidth, innerHeight);
    // Keeps the inner widget at its own size, so bars appear when it is larger than the area. If
    // resizable, Qt would fit it to the view.
    a->setWidgetResizable(false);
    a->setWidget(content);
    a->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    a->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    a->horizontalScrollBar()->setSingleStep(qMax(step, 1));
    a->verticalScrollBar()->setSingleStep(qMax(step, 1));
    a->setFocusPolicy(Qt::NoFocus);   // a click on the background moves no focus
    if (flags & AF_NO_BORDER) a->setFrameShape(QFrame::NoFrame);
    const int n = Register(a, CK_SCROLLAREA, x, y, w, h, flags);
    // BeginControls uses this inner widget as the parent when it is given the scroll area's
    // number.
    controls[size_t(n)].content = content;
    return n;
}

int NewCanvas(int x, int y, int w, int h, int flags) {
    if (!Parent()) return 0;
    auto* c = new PfCanvas(Parent(), w, h, flags);
    const int n = Register(c, CK_CANVAS, x, y, w, h, flags);
    // The canvas hands this number to its records and to the picture calls, so it must be set
    // before the canvas is used.
    c->number = n;
    return n;
}

// [SECTION] Texts and states

void SetControlText(int control, const Text& text) {
    ControlEntry* c = ControlAt(control);
    if (!c) return;
    // A label showing this text already stays as it is (Qt's own rule too); its widget is not
    // touched at all, since each live read-out would cost a cache miss.
    const bool shown = c->kind == CK_TEXT && c->text == text;
    if (!shown) {
        ProgramWrite guard;
        QWidget* w = c->widget;
        // Holds back textChanged, so a validator does not hear of this write and is brought up to
        // date below.
        const QSignalBlocker block(w);
        switch (c->kind) {
        case CK_TEXT: static_cast<QLabel*>(w)->setText(LineBreaks(text)); break;
        case CK_ENTRY: {
            auto* e = static_cast<QLineEdit*>(w);
            WriteEntryText(e, text);
            // An entry without a validator, or with another kind, gives a null pointer and is left
            // alone. The text is read back because the line edit may have shortened it to its
            // maximum length.
            if (auto* v = dynamic_cast<DigitsValidator*>(const_cast<QValidator*>(e->validator()))) v->last = e->text();
            break;
        }
        case CK_BUTTON: case CK_CHECKBOX: case CK_OPTION:
            static_cast<QAbstractButton*>(w)->setText(Caption(text));
            break;
        case CK_FRAME: static_cast<QGroupBox*>(w)->setTitle(Caption(text)); break;
        case CK_SPIN: static_cast<PfSpin*>(w)->SetText(Q(text)); break;
        // Other kinds carry no text: neither the entry nor the trace changes.
        default: return;
        }
        c->text = text;
    }
    // Traced even when the label already showed the text, so the trace holds every write. The
    // control appears by its name, or by its number when it has none.
    if (internal::TraceOn()) {
        const Text name = T(c->widget->objectName());
        internal::Trace("text " + (name.empty() ? std::to_string(control) : name) + " " + text);
    }
}

bool IsTicked(int control) { return ControlState(control) == 1; }

// What the user can change, and a spin box's text, is read from the widget. For the other kinds
// the stored text is returned, because the widget holds doubled "&" or converted line breaks.
Text ControlText(int control) {
    ControlEntry* c = ControlAt(control);
    if (!c) return Text();
    switch (c->kind) {
    case CK_ENTRY: return T(static_cast<QLineEdit*>(c->widget.data())->text());
    case CK_DROPDOWN: {
        auto* b = static_cast<QComboBox*>(c->widget.data());
        return b->currentIndex() >= 0 ? T(b->currentText()) : Text();
    }
    case CK_SPIN: return T(static_cast<PfSpin*>(c->widget.data())->text());
    default: return c->text;
    }
}

// For check boxes and options any value but 0 means ticked; for a drop-down list it is the index,
// for the bars the position.
void SetControlState(int control, int value) {
    ControlEntry* c = ControlAt(control);
    if (!c) return;
    ProgramWrite guard;
    QWidget* w = c->widget;
    // Keeps a scroll bar's valueChanged from posting SUB_CHANGE for a value the program set.
    const QSignalBlocker block(w);
    switch (c->kind) {
    case CK_CHECKBOX: static_cast<QCheckBox*>(w)->setChecked(value != 0); break;
    case CK_OPTION:   // a selected option's group has no other selected (every selection goes through SelectOption)
        if (value == 0) static_cast<QAbstractButton*>(w)->setChecked(false);
        else if (!static_cast<QAbstractButton*>(w)->isChecked()) SelectOption(control);
        break;
    case CK_PROGRESS: c->value = value; ApplyProgress(*c); break;
    case CK_DROPDOWN: {
        auto* b = static_cast<QComboBox*>(w);
        // An index outside the list clears the selection, which ControlState reports as -1.
        b->setCurrentIndex(value >= 0 && value < b->count() ? value : -1);
        break;
    }
    // Qt limits the value to the range from ApplyScrollRange: with 0 to 99 and page 10, writing 95
    // gives 90.
    case CK_SCROLLBAR: static_cast<QScrollBar*>(w)->setValue(value); break;
    default: break;
    }
}

int ControlState(int control) {
    ControlEntry* c = ControlAt(control);
    if (!c) return 0;
    QWidget* w = c->widget;
    switch (c->kind) {
    case CK_CHECKBOX: case CK_OPTION: return static_cast<QAbstractButton*>(w)->isChecked() ? 1 : 0;
    // The value as written, even outside the range; the widget only has the limited one.
    case CK_PROGRESS: return c->value;
    case CK_DROPDOWN: return static_cast<QComboBox*>(w)->currentIndex();
    case CK_SCROLLBAR: return static_cast<QScrollBar*>(w)->value();
    default: return 0;
    }
}

// Stored for every kind, but only progress and scroll bars are redrawn with it. A scroll bar's
// value may move into the new range without a record.
void SetControlRange(int control, int minimum, int maximum) {
    ControlEntry* c = ControlAt(control);
    if (!c) return;
    c->minimum = minimum;
    c->maximum = maximum;
    if (c->kind == CK_PROGRESS) ApplyProgress(*c);
    else if (c->kind == CK_SCROLLBAR) ApplyScrollRange(*c);
}

int ControlMinimum(int control) {
    ControlEntry* c = ControlAt(control);
    return c ? c->minimum : 0;
}

int ControlMaximum(int control) {
    ControlEntry* c = ControlAt(control);
    return c ? c->maximum : 0;
}

void SetControlPage(int control, int page) {
    ControlEntry* c = ControlAt(control);
    if (!c || c->kind != CK_SCROLLBAR) return;
    c->page = page;
    ApplyScrollRange(*c);
}

int ControlPage(int control) {
    ControlEntry* c = ControlAt(control);
    return c ? c->page : 0;
}

void SetInnerSize(int scrollArea, int width, int height) {
    ControlEntry* c = ControlAt(scrollArea);
    // The scroll area follows its inner widget's size by itself, so its bars need no further call.
    if (c && c->kind == CK_SCROLLAREA) c->content->resize(width, height);
}

int InnerWidth(int scrollArea) {
    ControlEntry* c = ControlAt(scrollArea);
    return c && c->kind == CK_SCROLLAREA ? c->content->width() : 0;
}

int InnerHeight(int scrollArea) {
    ControlEntry* c = ControlAt(scrollArea);
    return c && c->kind == CK_SCROLLAREA ? c->content->height() : 0;
}

void SetMaxLength(int entry, int characters) {
    ControlEntry* c = ControlAt(entry);
    if (c && c->kind == CK_ENTRY) {
        ProgramWrite guard;
        const QSignalBlocker block(c->widget);
        static_cast<QLineEdit*>(c->widget.data())->setMaxLength(characters);
    }
}

// [SECTION] Keyboard focus

void FocusControl(int control) {
    ControlEntry* c = ControlAt(control);
    if (!c) return;
    ProgramWrite guard;
    // setFocus works whatever the focus policy, so a control that takes no focus from a click can
    // still receive it here.
    c->widget->setFocus(Qt::OtherFocusReason);
}

int FocusedControl(int window) {
    WindowEntry* w = WindowAt(window);
    if (!w) return 0;
    // A spin box's focus lies on its inner line edit: the control is the nearest numbered parent.
    for (QWidget* f = w->widget->focusWidget(); f && f != w->widget; f = f->parentWidget()) {
        const QVariant v = f->property(kControlProperty);
        if (v.isValid()) return v.toInt();
    }
    return 0;
}

// [SECTION] Look and place

namespace {
// True when the palette already holds `colour` in every group for each role, set explicitly.
bool PaletteHolds(const QPalette& p, std::initializer_list<QPalette::ColorRole> roles, const QColor& colour) {
    for (QPalette::ColorRole r : roles)
        for (QPalette::ColorGroup g : {QPalette::Active, QPalette::Inactive, QPalette::Disabled})
            if (!p.isBrushSet(g, r) || p.color(g, r) != colour) return false;
    return true;
}
}  // namespace

// Sets three roles because the kinds draw with different ones: labels with WindowText, entries
// with Text, buttons with ButtonText.
void SetTextColour(int control, Colour colour) {
    ControlEntry* c = ControlAt(control);
    if (!c) return;
    c->textColour = colour;
    // Forces the top byte to FF: 0x00123456 reaches Qt as 0xFF123456, while ControlTextColour
    // returns the colour as given.
    const QColor q = QCol(colour | 0xFF000000u);
    // Setting an equal palette again would still cost a comparison and resolution of all its
    // colours, so repeated calls with one colour end here.
    if (PaletteHolds(c->widget->palette(), {QPalette::WindowText, QPalette::Text, QPalette::ButtonText}, q)) return;
    QPalette p = c->widget->palette();
    p.setColor(QPalette::WindowText, q);
    p.setColor(QPalette::Text, q);
    p.setColor(QPalette::ButtonText, q);
    c->widget->setPalette(p);
}

void SetBackColour(int control, Colour colour) {
    ControlEntry* c = ControlAt(control);
    if (!c) return;
    c->backColour = colour;
    QPalette p = c->widget->palette();
    const QColor q = QCol(colour | 0xFF000000u);
    // Entries fill with Base, labels with Window and buttons with Button.
    p.setColor(QPalette::Base, q);
    p.setColor(QPalette::Window, q);
    p.setColor(QPalette::Button, q);
    c->widget->setPalette(p);
    // A label paints no background of its own; without this the Window colour would not show.
    c->widget->setAutoFillBackground(true);
}

Colour ControlTextColour(int control) {
    ControlEntry* c = ControlAt(control);
    return c ? c->textColour : 0;
}

Colour ControlBackColour(int control) {
    ControlEntry* c = ControlAt(control);
    return c ? c->backColour : 0;
}

void SetToolTip(int control, const Text& tip) {
    ControlEntry* c = ControlAt(control);
    if (!c) return;
    QString t = LineBreaks(tip);
    // Escaping comes before the <br> tags go in, or they would be escaped as well. For "<b>x</b>"
    // the tip shows the tags as characters.
    if (Qt::mightBeRichText(t))   // shown as typed, never as markup
        t = QLatin1String("<qt>") + t.toHtmlEscaped().replace(QLatin1Char('\n'), QLatin1String("<br>")) + QLatin1String("</qt>");
    c->widget->setToolTip(t);
}

void SetControlGeometry(int control, int x, int y, int w, int h) {
    ControlEntry* c = ControlAt(control);
    if (!c) return;
    const QRect g = c->widget->geometry();
    // KEEP leaves that one value as it is, so a control can be moved without knowing its size.
    const QRect n(x == KEEP ? g.x() : x, y == KEEP ? g.y() : y, w == KEEP ? g.width() : w, h == KEEP ? g.height() : h);
    // Gives the picture the new size together with the widget, so it is painted unscaled. Its
    // contents stay, as Resize copies them.
    if (c->kind == CK_CANVAS) static_cast<PfCanvas*>(c->widget.data())->Resize(n.width(), n.height());
    c->widget->setGeometry(n);
}

// Counted from the container, so in a scroll area from the corner of the inner widget.
int ControlX(int control) { ControlEntry* c = ControlAt(control); return c ? c->widget->x() : 0; }
int ControlY(int control) { ControlEntry* c = ControlAt(control); return c ? c->widget->y() : 0; }
int ControlWidth(int control) { ControlEntry* c = ControlAt(control); return c ? c->widget->width() : 0; }
int ControlHeight(int control) { ControlEntry* c = ControlAt(control); return c ? c->widget->height() : 0; }
int ControlKindOf(int control) { ControlEntry* c = ControlAt(control); return c ? c->kind : 0; }
int ControlWindow(int control) { ControlEntry* c = ControlAt(control); return c ? c->window : 0; }

// Stored as Qt's object name, which FindControlByName searches and the trace prints.
void SetControlName(int control, const Text& name) {
    if (ControlEntry* c = ControlAt(control)) c->widget->setObjectName(Q(name));
}

Text ControlName(int control) {
    ControlEntry* c = ControlAt(control);
    return c ? T(c->widget->objectName()) : Text();
}

// Finds controls inside scroll areas too, as their entries name the window around them. Of several
// with one name the lowest number is returned.
int FindControlByName(int window, const Text& name) {
    const QString q = Q(name);
    for (size_t i = 1; i < controls.size(); ++i) {
        const ControlEntry& c = controls[i];
        if (c.widget && c.window == window && c.widget->objectName() == q) return int(i);
    }
    return 0;
}

// [SECTION] Drop-down lists

void AddListItem(int dropDown, const Text& text) {
    ControlEntry* c = ControlAt(dropDown);
    if (!c || c->kind != CK_DROPDOWN) return;
    ProgramWrite guard;
    const QSignalBlocker block(c->widget);
    auto* b = static_cast<QComboBox*>(c->widget.data());
    const int before = b->currentIndex();
    b->addItem(Q(text));
    // Qt selects the first item added to an empty list by itself; before is then -1, and setting
    // it again leaves the list without a selection.
    b->setCurrentIndex(before);   // appending selects nothing
}

void ClearList(int dropDown) {
    ControlEntry* c = ControlAt(dropDown);
    if (!c || c->kind != CK_DROPDOWN) return;
    ProgramWrite guard;
    const QSignalBlocker block(c->widget);
    static_cast<QComboBox*>(c->widget.data())->clear();
}

int ListCount(int dropDown) {
    ControlEntry* c = ControlAt(dropDown);
    return c && c->kind == CK_DROPDOWN ? static_cast<QComboBox*>(c->widget.data())->count() : 0;
}

Text ListItemText(int dropDown, int index) {
    ControlEntry* c = ControlAt(dropDown);
    if (!c || c->kind != CK_DROPDOWN) return Text();
    auto* b = static_cast<QComboBox*>(c->widget.data());
    return index >= 0 && index < b->count() ? T(b->itemText(index)) : Text();
}

// [SECTION] Fonts
// Sizes are pixels (the fixed layouts were designed at 72 dpi, where a point is a pixel).

namespace {
struct FontEntry {
    QFont font;        // resolved font
    int points = 0;    // size as asked
};
// Entry 0 is a placeholder, so 0 can mean "no font" and real numbers start at 1.
std::vector<FontEntry> fonts(1);
}  // namespace

// Compares the family without regard to case and always adds a new entry, even for a family loaded
// before. A family that is not installed gives the application's font in the size asked.
int LoadFont(const Text& family, int points) {
    const QStringList installed = QFontDatabase::families();
    auto find = [&installed](const QString& name) -> QString {
        for (const QString& f : installed)
            if (f.compare(name, Qt::CaseInsensitive) == 0) return f;
        return QString();
    };
    QString chosen = find(Q(family));
    // This one name has substitutes, tried in order until one is installed.
    if (chosen.isEmpty() && Q(family).compare(QLatin1String("curier"), Qt::CaseInsensitive) == 0) {
        for (const char* alt : {"Courier", "Liberation Mono", "DejaVu Sans Mono"}) {
            chosen = find(QLatin1String(alt));
            if (!chosen.isEmpty()) break;
        }
    }
    QFont f = chosen.isEmpty() ? QApplication::font() : QFont(chosen);
    if (!chosen.isEmpty()) f.setStyleHint(QFont::TypeWriter);
    // Qt refuses a pixel size of 0 or less, so 1 is the smallest; FontPoints still returns the
    // size as asked.
    f.setPixelSize(qMax(points, 1));
    fonts.push_back(FontEntry{f, points});
    return int(fonts.size()) - 1;
}

void SetControlFont(int control, int font) {
    ControlEntry* c = ControlAt(control);
    // An unknown font number leaves the control's font unchanged.
    if (c && font > 0 && font < int(fonts.size())) c->widget->setFont(fonts[size_t(font)].font);
}

// Counts for controls created afterwards, since Register reads the default once for each. A number
// that is no loaded font goes back to the application's font.
void SetDefaultControlFont(int font) {
    if (font > 0 && font < int(fonts.size())) {
        defaultControlFont = fonts[size_t(font)].font;
        haveDefaultFont = true;
    } else {
        haveDefaultFont = false;
    }
}

// The family actually chosen, which may differ from the one asked for in LoadFont.
Text FontFamily(int font) {
    return font > 0 && font < int(fonts.size()) ? T(fonts[size_t(font)].font.family()) : Text();
}

int FontPoints(int font) { return font > 0 && font < int(fonts.size()) ? fonts[size_t(font)].points : 0; }

}  // namespace pf

namespace pf::gui {
// Unlike SetControlFont, an unknown number gives a usable font here: the default for controls.
QFont FontOf(int font) {
    if (font > 0 && font < int(fonts.size())) return fonts[size_t(font)].font;
    return ControlFontDefault();
}
}  // namespace pf::gui
