// Modal boxes and their test script. A box runs Qt's nested loop; that is safe because every
// platform callback only posts records, so no program code runs until the box returns.
//
// Index: [SECTION] Script  [SECTION] Real boxes  [SECTION] Public calls
#include <deque>

#include <QApplication>
#include <QDialog>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>

#include "platform/core/pf_core_internal.h"
#include "platform/gui/gui_internal.h"

namespace pf::gui {

namespace {

// [SECTION] Script

struct Scripted {
    Text kind;            // "message", "text", "file", "print"
    Text titleContains;   // checked against the box's title
    int answer = 0;       // message boxes
    Text text;            // input box text or file path
    bool accept = false;  // print dialog accepted; input box left with OK
};
std::deque<Scripted> script;
std::vector<ModalRecord> modalLog;
bool realDialogs = false;

// Pops the scripted answer for a box of `kind`; false (test failed) when there is none
// or it does not fit.
bool TakeScripted(const Text& kind, const Text& title, const Text& text, Scripted* out) {
    modalLog.push_back(ModalRecord{kind, title, text});
    const Text want = (kind == "open" || kind == "save" || kind == "folder") ? "file" : kind;
    if (script.empty()) {
        Fail("unscripted " + kind + " box \"" + title + "\": " + text);
        return false;
    }
    Scripted s = script.front();
    script.pop_front();
    if (s.kind != want) {
        Fail("scripted answer for a " + s.kind + " box, but a " + kind + " box came: \"" + title + "\": " + text);
        return false;
    }
    if (title.find(s.titleContains) == Text::npos) {
        Fail("box title \"" + title + "\" does not contain \"" + s.titleContains + "\" (" + text + ")");
        return false;
    }
    *out = s;
    return true;
}

bool Scripting() { return testMode && !realDialogs; }

// [SECTION] Real boxes

QWidget* BoxParent() { return ActivePlatformWindow(); }

QString Plain(const Text& t) {   // CR, CR LF, LF -> line breaks
    QString s = Q(t);
    s.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    s.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    return s;
}

// "Name|pattern|Name|pattern" -> Qt name filters; "*.*" means all files.
QStringList Filters(const Text& patterns) {
    const QStringList parts = Q(patterns).split(QLatin1Char('|'));
    QStringList out;
    for (int i = 0; i + 1 < parts.size(); i += 2) {
        QStringList masks = parts[i + 1].split(QLatin1Char(';'), Qt::SkipEmptyParts);
        for (QString& m : masks) {
            m = m.trimmed();
            if (m == QLatin1String("*.*")) m = QStringLiteral("*");
        }
        out << parts[i] + QLatin1String(" (") + masks.join(QLatin1Char(' ')) + QLatin1Char(')');
    }
    return out;
}

// The program's user interface is German; Qt's own dialog labels are not.
void SetGermanLabels(QFileDialog& d, bool save) {
    d.setLabelText(QFileDialog::LookIn, QStringLiteral("Suchen in:"));
    d.setLabelText(QFileDialog::FileName, QStringLiteral("Dateiname:"));
    d.setLabelText(QFileDialog::FileType, QStringLiteral("Dateityp:"));
    d.setLabelText(QFileDialog::Accept, save ? QStringLiteral("Speichern") : QStringLiteral("Öffnen"));
    d.setLabelText(QFileDialog::Reject, QStringLiteral("Abbrechen"));
}

Text RunFileDialog(const Text& title, const Text& defaultPath, const Text& patterns, int patternIndex, bool save) {
    QFileDialog d(BoxParent(), Q(title));
    d.setOptions(QFileDialog::DontUseNativeDialog | QFileDialog::DontConfirmOverwrite | QFileDialog::HideNameFilterDetails);
    d.setAcceptMode(save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
    d.setFileMode(save ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
    SetGermanLabels(d, save);
    d.setWindowModality(Qt::ApplicationModal);
    const QStringList filters = Filters(patterns);
    if (!filters.isEmpty()) {
        d.setNameFilters(filters);
        d.selectNameFilter(filters.value(qBound(0, patternIndex, int(filters.size()) - 1)));
    }
    const QString path = Q(defaultPath);
    const int slash = int(path.lastIndexOf(QLatin1Char('/')));
    if (slash >= 0) {
        d.setDirectory(path.left(slash + 1));
        if (slash + 1 < path.size()) d.selectFile(path.mid(slash + 1));
    } else if (!path.isEmpty()) {
        d.selectFile(path);
    }
    if (d.exec() != QDialog::Accepted || d.selectedFiles().isEmpty()) return Text();
    return T(d.selectedFiles().first());
}

}  // namespace

void SetRealDialogs(bool on) { realDialogs = on; }

}  // namespace pf::gui

namespace pf {

using namespace pf::gui;

// [SECTION] Public calls

int AskMessage(const Text& title, const Text& text, int buttons) {
    if (internal::TraceOn()) internal::Trace("message " + title + " " + text);
    const int neutral = buttons == BTN_YES_NO ? ANS_NO : ANS_OK;
    if (Scripting()) {
        Scripted s;
        if (!TakeScripted("message", title, text, &s)) return neutral;
        if (buttons != BTN_YES_NO) return ANS_OK;
        return s.answer == ANS_YES ? ANS_YES : ANS_NO;
    }
    QMessageBox box(BoxParent());
    box.setWindowTitle(Q(title));
    box.setTextFormat(Qt::PlainText);
    box.setText(Plain(text));
    box.setIcon(QMessageBox::NoIcon);
    box.setWindowModality(Qt::ApplicationModal);
    QPushButton* yes = nullptr;
    if (buttons == BTN_YES_NO) {
        yes = box.addButton(QStringLiteral("Ja"), QMessageBox::YesRole);
        QPushButton* no = box.addButton(QStringLiteral("Nein"), QMessageBox::NoRole);
        box.setDefaultButton(yes);
        box.setEscapeButton(no);
    } else {
        QPushButton* ok = box.addButton(QStringLiteral("OK"), QMessageBox::AcceptRole);
        box.setDefaultButton(ok);
        box.setEscapeButton(ok);
    }
    box.exec();
    if (buttons != BTN_YES_NO) return ANS_OK;
    return box.clickedButton() == yes ? ANS_YES : ANS_NO;   // closed without an answer: No
}

Text AskText(const Text& title, const Text& prompt, const Text& defaultText, bool masked) {
    Text answer;
    AskTextAccepted(title, prompt, defaultText, masked, &answer);
    return answer;
}

bool AskTextAccepted(const Text& title, const Text& prompt, const Text& defaultText, bool masked, Text* answer) {
    answer->clear();
    if (Scripting()) {
        Scripted s;
        if (!TakeScripted("text", title, prompt, &s) || !s.accept) return false;
        *answer = s.text;
        return true;
    }
    QDialog d(BoxParent());
    d.setWindowTitle(Q(title));
    d.setWindowModality(Qt::ApplicationModal);
    auto* layout = new QVBoxLayout(&d);
    auto* label = new QLabel(Plain(prompt), &d);
    label->setTextFormat(Qt::PlainText);
    auto* edit = new QLineEdit(Q(defaultText), &d);
    edit->setObjectName(QStringLiteral("askTextField"));
    if (masked) edit->setEchoMode(QLineEdit::Password);
    auto* ok = new QPushButton(QStringLiteral("OK"), &d);
    ok->setDefault(true);
    QObject::connect(ok, &QPushButton::clicked, &d, &QDialog::accept);
    layout->addWidget(label);
    layout->addWidget(edit);
    layout->addWidget(ok, 0, Qt::AlignRight);
    edit->setFocus();
    if (d.exec() != QDialog::Accepted) return false;   // closed or Esc
    *answer = T(edit->text());
    return true;
}

Text AskOpenFile(const Text& title, const Text& defaultPath, const Text& patterns, int patternIndex) {
    if (Scripting()) {
        Scripted s;
        if (!TakeScripted("open", title, defaultPath, &s)) return Text();
        return s.text;
    }
    return RunFileDialog(title, defaultPath, patterns, patternIndex, false);
}

Text AskSaveFile(const Text& title, const Text& defaultPath, const Text& patterns, int patternIndex) {
    if (Scripting()) {
        Scripted s;
        if (!TakeScripted("save", title, defaultPath, &s)) return Text();
        return s.text;
    }
    return RunFileDialog(title, defaultPath, patterns, patternIndex, true);
}

Text AskFolder(const Text& title, const Text& defaultFolder) {
    Text folder;
    if (Scripting()) {
        Scripted s;
        if (!TakeScripted("folder", title, defaultFolder, &s)) return Text();
        folder = s.text;
    } else {
        QFileDialog d(BoxParent(), Q(title), Q(defaultFolder));
        d.setOptions(QFileDialog::DontUseNativeDialog | QFileDialog::ShowDirsOnly);
        d.setFileMode(QFileDialog::Directory);
        SetGermanLabels(d, false);
        d.setLabelText(QFileDialog::Accept, QStringLiteral("Auswählen"));
        d.setWindowModality(Qt::ApplicationModal);
        if (d.exec() == QDialog::Accepted && !d.selectedFiles().isEmpty()) folder = T(d.selectedFiles().first());
    }
    if (!folder.empty() && folder.back() != '/') folder += '/';
    return folder;
}

// [SECTION] Test seams

void TestAnswerMessage(const Text& titleContains, int answer) {
    script.push_back(Scripted{"message", titleContains, answer, Text(), false});
}
void TestAnswerText(const Text& titleContains, const Text& answer) {
    script.push_back(Scripted{"text", titleContains, 0, answer, !answer.empty()});
}
void TestAnswerTextOk(const Text& titleContains, const Text& answer) {
    script.push_back(Scripted{"text", titleContains, 0, answer, true});
}
void TestAnswerFile(const Text& titleContains, const Text& path) {
    script.push_back(Scripted{"file", titleContains, 0, path, false});
}
void TestAnswerPrint(bool accept) { script.push_back(Scripted{"print", Text(), 0, Text(), accept}); }
int TestPendingAnswers() { return int(script.size()); }
std::vector<ModalRecord> TestModalLog() { return modalLog; }
void TestClearModalLog() { modalLog.clear(); }
void TestUseRealDialogs(bool on) { SetRealDialogs(on); }

}  // namespace pf

namespace pf::gui {
// Print dialog script: true when the test answered it; *accept gets the answer.
bool ScriptedPrint(bool* accept, bool targetSet) {
    modalLog.push_back(ModalRecord{"print", "", ""});
    if (!script.empty() && script.front().kind == "print") {
        *accept = script.front().accept;
        script.pop_front();
        return true;
    }
    if (targetSet) {   // a PDF or image target answers "accepted"
        *accept = true;
        return true;
    }
    Fail("unscripted print dialog");
    *accept = false;
    return true;
}
bool ScriptingDialogs() { return Scripting(); }
void ResetDialogScript() {
    script.clear();
    modalLog.clear();
    realDialogs = false;
}
}  // namespace pf::gui
