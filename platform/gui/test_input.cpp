// Real input through Qt for tests (QTest): clicks, typing, pastes, keys, wheel, spin arrows.
// Only tests call these, so only test executables pull this file (and QtTest) in.
#include <QAbstractSpinBox>
#include <QApplication>
#include <QLineEdit>
#include <QStyle>
#include <QStyleOptionSpinBox>
#include <QtTest/QTest>   // QtTest comes with the test executables; only they use this file
#include <QWheelEvent>

#include "platform/gui/gui_internal.h"

namespace pf {

using namespace pf::gui;

namespace {
Qt::KeyboardModifiers QtMods(int modifiers) {
    Qt::KeyboardModifiers m;
    if (modifiers & MOD_SHIFT) m |= Qt::ShiftModifier;
    if (modifiers & MOD_CONTROL) m |= Qt::ControlModifier;
    if (modifiers & MOD_ALT) m |= Qt::AltModifier;
    return m;
}

// Finds the control's widget and makes its top-level window visible and active, since Qt gives
// keyboard focus to widgets of the active window. An unknown number is reported through Fail and
// gives null, so callers must check the result.
QWidget* Activated(int control) {
    ControlEntry* c = ControlAt(control);
    if (!c) {
        Fail("test input: no control " + std::to_string(control));
        return nullptr;
    }
    QWidget* top = c->widget->window();
    if (!top->isVisible()) top->show();
    if (QApplication::activeWindow() != top) {
        // activateWindow() is a request the window system may answer later or not at all.
        // setActiveWindow() makes Qt treat the window as active at once, so the input that follows
        // doesn't have to wait.
        top->activateWindow();
        QApplication::setActiveWindow(top);
    }
    return c->widget;
}
}  // namespace

void TestClick(int control, bool rightButton, int x, int y, int modifiers) {
    QWidget* w = Activated(control);
    if (!w) return;
    // One negative coordinate is enough to choose the default spot: (10, -1) clicks the centre,
    // not x = 10.
    QPoint pos = (x < 0 || y < 0) ? w->rect().center() : QPoint(x, y);
    ControlEntry* c = ControlAt(control);
    // A check box 200 wide and 20 high is clicked at (6, 10). Its centre could lie to the right of
    // a short caption, where a click has no effect.
    if ((x < 0 || y < 0) && (c->kind == CK_CHECKBOX || c->kind == CK_OPTION))
        pos = QPoint(6, w->height() / 2);   // on the indicator: only it and the caption react
    QTest::mouseClick(w, rightButton ? Qt::RightButton : Qt::LeftButton, QtMods(modifiers), pos);
}

void TestFocus(int control) {
    QWidget* w = Activated(control);
    if (w) w->setFocus(Qt::MouseFocusReason);
}

void TestType(int control, const Text& text) {
    QWidget* w = Activated(control);
    if (!w) return;
    // The focus arrives as if by mouse. With a Tab reason a QLineEdit selects its whole text, and
    // the first typed character would replace it.
    w->setFocus(Qt::MouseFocusReason);
    QTest::keyClicks(w, Q(text));
}

void TestPaste(int control, const Text& text) {
    QWidget* w = Activated(control);
    // qobject_cast passes null through, so an unknown control is reported twice: by Activated and
    // again below.
    auto* e = qobject_cast<QLineEdit*>(w);
    if (!e) {
        Fail("TestPaste: control " + std::to_string(control) + " is no entry field");
        return;
    }
    e->setFocus(Qt::MouseFocusReason);
    // insert() replaces the selection if there is one, and otherwise inserts at the cursor.
    e->insert(Q(text));   // one edit, validated as a paste is
}

// Key and modifiers are Qt's own values here, not the MOD_ bits that TestClick and TestWheel
// translate with QtMods.
void TestKey(int window, int qtKey, int qtModifiers) {
    WindowEntry* we = WindowAt(window);
    if (!we) {
        Fail("TestKey: no window " + std::to_string(window));
        return;
    }
    QWidget* top = we->widget;
    if (!top->isVisible()) top->show();
    if (QApplication::activeWindow() != top) {
        top->activateWindow();
        QApplication::setActiveWindow(top);
    }
    // Keys go to the widget that has the focus inside this window, or to the window itself when
    // none has it.
    QWidget* target = top->focusWidget() ? top->focusWidget() : top;
    QTest::keyClick(target, Qt::Key(qtKey), Qt::KeyboardModifiers(qtModifiers));
}

void TestWheel(int control, int steps, int modifiers, int x, int y) {
    QWidget* w = Activated(control);
    if (!w) return;
    const QPoint pos = (x < 0 || y < 0) ? w->rect().center() : QPoint(x, y);
    // Qt counts 120 units for one notch of a usual wheel, so steps = 2 sends 240 and a negative
    // count turns the wheel the other way.
    QWheelEvent e(QPointF(pos), QPointF(w->mapToGlobal(pos)), QPoint(), QPoint(0, 120 * steps), Qt::NoButton,
                  QtMods(modifiers), Qt::NoScrollPhase, false);
    // sendEvent() delivers before it returns, so the event can live on the stack and its effects
    // are there when the test goes on.
    QApplication::sendEvent(w, &e);
}

void TestStepSpin(int spin, bool up) {
    auto* s = qobject_cast<QAbstractSpinBox*>(Activated(spin));
    if (!s) {
        Fail("TestStepSpin: control " + std::to_string(spin) + " is no spin box");
        return;
    }
    QStyleOptionSpinBox opt;
    // The style works out the arrow's rectangle from this option. Frame and button symbols must
    // match the real box, or the click could land beside the arrow.
    opt.initFrom(s);
    opt.subControls = QStyle::SC_All;
    opt.stepEnabled = QAbstractSpinBox::StepUpEnabled | QAbstractSpinBox::StepDownEnabled;
    opt.buttonSymbols = s->buttonSymbols();
    opt.frame = s->hasFrame();
    const QRect r = s->style()->subControlRect(QStyle::CC_SpinBox, &opt,
                                               up ? QStyle::SC_SpinBoxUp : QStyle::SC_SpinBoxDown, s);
    QTest::mouseClick(s, Qt::LeftButton, Qt::NoModifier, r.center());
}

}  // namespace pf
