// Modal boxes: the test script, unscripted boxes, the real boxes (labels, plain text, the
// input box, file dialog options) and the guard: events arriving while a box is open are
// handled after it.
#include <algorithm>
#include <functional>

#include <QApplication>
#include <QDialog>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include "tests/support/platform_fixture.h"

using namespace pf;
using pftest::ActiveWindow;
using pftest::Drain;

namespace {
// Runs `inspect` on the real modal box once it is open; `inspect` must close the box.
void WhenBoxOpens(std::function<void(QWidget*)> inspect) {
    auto* poll = new QTimer;
    QObject::connect(poll, &QTimer::timeout, [poll, inspect]() {
        QWidget* box = QApplication::activeModalWidget();
        if (!box) return;
        poll->stop();
        poll->deleteLater();
        inspect(box);
    });
    poll->start(5);
}
}  // namespace

// [SECTION] Script

TEST(Script, AnswersInOrderWithTheirLog) {
    TestAnswerMessage("Beenden?", ANS_YES);
    TestAnswerText("Expert", "Lampe");
    TestAnswerFile("speichern", "/tmp/a.orv");
    TestAnswerFile("Ordner", "/tmp/logs");
    TestAnswerMessage("Info", ANS_YES);   // an OK box returns OK whatever was scripted
    EXPECT_EQ(AskMessage("Beenden?", "Programm\rbeenden?", BTN_YES_NO), ANS_YES);
    EXPECT_EQ(AskText("Expert-Modus", "Passwort:", "", true), "Lampe");
    EXPECT_EQ(AskSaveFile("Setup speichern", "/tmp/x.orv", "Setup|*.orv", 0), "/tmp/a.orv");
    EXPECT_EQ(AskFolder("Ordner wählen", "/tmp/"), "/tmp/logs/");   // ends in "/"
    EXPECT_EQ(AskMessage("Info", "fertig", BTN_OK), ANS_OK);
    EXPECT_EQ(TestPendingAnswers(), 0);
    auto log = TestModalLog();
    ASSERT_EQ(log.size(), 5u);
    EXPECT_EQ(log[0].kind, "message");
    EXPECT_EQ(log[0].title, "Beenden?");
    EXPECT_EQ(log[0].text, "Programm\rbeenden?");
    EXPECT_EQ(log[1].kind, "text");
    EXPECT_EQ(log[2].kind, "save");
    EXPECT_EQ(log[2].text, "/tmp/x.orv");
    EXPECT_EQ(log[3].kind, "folder");
}

TEST(Script, UnscriptedOrMismatchedBoxesFailAndReturnTheNeutralAnswer) {
    pftest::FailureCatcher catcher;
    EXPECT_EQ(AskMessage("Beenden?", "?", BTN_YES_NO), ANS_NO);
    EXPECT_EQ(AskMessage("Achtung", "!", BTN_OK), ANS_OK);
    EXPECT_EQ(AskText("Wert", "F9", "12", false), "");
    EXPECT_EQ(AskOpenFile("Setup laden", "", "Setup|*.orv", 0), "");
    TestAnswerMessage("Beenden?", ANS_YES);
    EXPECT_EQ(AskMessage("Achtung", "wrong title", BTN_YES_NO), ANS_NO);
    TestAnswerText("Wert", "5");
    EXPECT_EQ(AskOpenFile("Wert", "", "", 0), "");   // wrong kind
    EXPECT_EQ(catcher.messages().size(), 6u);
    EXPECT_NE(catcher.messages()[0].find("Beenden?"), Text::npos);
    EXPECT_EQ(TestModalLog().size(), 6u);
}

// What one test leaves behind reaches no later test of the same binary.
TEST(Script, ResetLeavesNoAnswerRecordTimerOrTargetBehind) {
    const int win = ActiveWindow();
    TestAnswerMessage("Info", ANS_OK);
    AskMessage("Info", "x", BTN_OK);
    TestAnswerMessage("Beenden?", ANS_YES);
    ArmWindowTimer(win, 3, 5);
    TestPostEvent(EV_MENU, win, 0, SUB_NONE, 1);
    TestSetPrintToImage(1);
    TestSetSleepScale(0);
    TestStartTrace();
    TestReset();
    EXPECT_EQ(TestPendingAnswers(), 0);
    EXPECT_TRUE(TestModalLog().empty());
    EXPECT_EQ(TestPendingEvents(), 0);
    const int64_t t0 = TickMs();
    SleepMs(30);                              // the scale is 1 again, and no tick of timer 3 comes
    EXPECT_GE(TickMs() - t0, 25);
    EXPECT_TRUE(pftest::DrainCode(EV_TIMER).empty());
    EXPECT_TRUE(TestTrace().empty()) << "the trace is off and empty";
    pftest::FailureCatcher catcher;
    EXPECT_FALSE(ShowPrintDialog());          // no target answers it any more
    EXPECT_EQ(catcher.messages().size(), 1u);
}

// [SECTION] Real boxes

TEST(RealBoxes, YesNoBoxSaysJaNeinInPlainText) {
    TestUseRealDialogs(true);
    QStringList buttons;
    QString text;
    Qt::TextFormat format = Qt::AutoText;
    WhenBoxOpens([&](QWidget* w) {
        auto* box = qobject_cast<QMessageBox*>(w);
        ASSERT_NE(box, nullptr);
        for (QAbstractButton* b : box->buttons()) buttons << b->text();
        text = box->text();
        format = box->textFormat();
        for (QAbstractButton* b : box->buttons())
            if (b->text() == "Ja") b->click();
    });
    EXPECT_EQ(AskMessage("Beenden?", "<b>a</b>\rb", BTN_YES_NO), ANS_YES);
    buttons.sort();
    EXPECT_EQ(buttons, QStringList({"Ja", "Nein"}));
    EXPECT_EQ(text, QString("<b>a</b>\nb"));
    EXPECT_EQ(format, Qt::PlainText);
    WhenBoxOpens([](QWidget* w) { w->close(); });   // closed without an answer: No
    EXPECT_EQ(AskMessage("Beenden?", "?", BTN_YES_NO), ANS_NO);
    TestUseRealDialogs(false);
}

TEST(RealBoxes, InputBoxHasOneOkAndMasksItsEcho) {
    TestUseRealDialogs(true);
    int okButtons = -1;
    QLineEdit::EchoMode echo = QLineEdit::Normal;
    WhenBoxOpens([&](QWidget* w) {
        okButtons = int(w->findChildren<QPushButton*>().size());
        auto* edit = w->findChild<QLineEdit*>();
        echo = edit->echoMode();
        QTest::keyClicks(edit, "Lampe");
        QTest::keyClick(edit, Qt::Key_Return);
    });
    EXPECT_EQ(AskText("Expert-Modus", "Passwort:", "", true), "Lampe");
    EXPECT_EQ(okButtons, 1);
    EXPECT_EQ(echo, QLineEdit::Password);
    WhenBoxOpens([](QWidget* w) { QTest::keyClick(w, Qt::Key_Escape); });
    EXPECT_EQ(AskText("Wert", "Neuer Wert:", "12", false), "");   // closed without OK
    TestUseRealDialogs(false);
}

TEST(RealBoxes, FileDialogIsOwnAllFilesAndAsksNoOverwrite) {
    TestUseRealDialogs(true);
    QStringList filters;
    QString selected;
    bool native = true, confirms = true;
    QString accept, reject, fileName;
    WhenBoxOpens([&](QWidget* w) {
        auto* d = qobject_cast<QFileDialog*>(w);
        ASSERT_NE(d, nullptr);
        accept = d->labelText(QFileDialog::Accept);
        reject = d->labelText(QFileDialog::Reject);
        fileName = d->labelText(QFileDialog::FileName);
        filters = d->nameFilters();
        selected = d->selectedNameFilter();
        native = !d->testOption(QFileDialog::DontUseNativeDialog);
        confirms = !d->testOption(QFileDialog::DontConfirmOverwrite);
        d->reject();
    });
    EXPECT_EQ(AskSaveFile("Speichern", "/tmp/a.olv", "Vergleich|*.olv|Alle Dateien|*.*", 1), "");
    EXPECT_EQ(filters, QStringList({"Vergleich (*.olv)", "Alle Dateien (*)"}));
    EXPECT_EQ(selected, QString("Alle Dateien"));   // the label as given, masks hidden
    EXPECT_FALSE(native);
    EXPECT_FALSE(confirms);
    EXPECT_EQ(accept, QString("Speichern"));   // German like the rest of the program
    EXPECT_EQ(reject, QString("Abbrechen"));
    EXPECT_EQ(fileName, QString("Dateiname:"));
    TestUseRealDialogs(false);
}

// [SECTION] Modal guard

TEST(ModalGuard, EventsDuringAnOpenBoxAreHandledAfterIt) {
    int win = ActiveWindow();
    BeginControls(win);
    int button = NewButton(10, 10, 80, 24, "Start");
    EndControls();
    ArmWindowTimer(win, 10, 5);   // keeps ticking through the box
    TestUseRealDialogs(true);
    bool opened = false;
    WhenBoxOpens([&](QWidget* box) {
        opened = true;
        TestPostEvent(EV_CONTROL, win, button, SUB_LEFT_CLICK, 0);
        QTimer::singleShot(60, [box]() { static_cast<QDialog*>(box)->accept(); });
    });
    Drain();
    EXPECT_EQ(AskMessage("Info", "offen", BTN_OK), ANS_OK);
    ASSERT_TRUE(opened);
    // Everything that arrived is still waiting: the click and one merged tick
    // (activation records of the window come and go with the box).
    std::vector<int> codes;
    for (const auto& e : Drain())
        if (e.code != EV_ACTIVATE && e.code != EV_DEACTIVATE) codes.push_back(e.code * 1000 + e.control);
    DisarmWindowTimer(win, 10);
    std::sort(codes.begin(), codes.end());
    EXPECT_EQ(codes, (std::vector<int>{EV_CONTROL * 1000 + button, EV_TIMER * 1000}));
    TestUseRealDialogs(false);
}

TEST(ModalGuard, ShortcutsOfTheWindowDoNotFireWhileABoxIsOpen) {
    int win = ActiveWindow();
    BindKey(win, KEY_RETURN, 1);
    TestUseRealDialogs(true);
    WhenBoxOpens([](QWidget* box) { QTest::keyClick(box, Qt::Key_Return); });   // Return goes to the box
    EXPECT_EQ(AskMessage("Info", "x", BTN_OK), ANS_OK);
    EXPECT_TRUE(pftest::DrainCode(EV_MENU).empty());
    TestUseRealDialogs(false);
}
