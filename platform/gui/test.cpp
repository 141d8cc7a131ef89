// Test mode, failures, the drawing journal and the event/picture seams.
// (Scripted answers live with the dialogs, the sound and print seams with their modules,
// the real-input helpers in test_input.cpp.)
#include <cstdio>

#include <QImage>
#include <QWidget>

#include "platform/gui/gui_internal.h"

namespace pf::gui {

// TestEnable sets this, and TestReset leaves it as it is, along with the failure callback.
bool testMode = false;
double sleepScale = 1.0;
int maxWaitMs = 10000;

void ClearQueue();
int QueueLength();

namespace {
void (*failCallback)(const Text&) = nullptr;
bool journalOn = false;
std::map<int, std::vector<Text>> journal;   // target -> lines
}  // namespace

void Fail(const Text& message) {
    if (failCallback) failCallback(message);
    else std::fprintf(stderr, "pf: %s\n", message.c_str());
}

bool JournalOn() { return journalOn; }

// With the journal off the line is dropped. With it on, the first line for a target creates that
// target's list.
void Journal(int target, const Text& line) {
    if (journalOn) journal[target].push_back(line);
}

Text Num(double v) {
    // -0.0 compares equal to 0, and %.6g would print it as "-0", giving two journal spellings of
    // one coordinate.
    if (v == 0) return "0";   // also -0
    char buf[40];
    // Six significant digits hide rounding noise: 0.1 + 0.2 is written as 0.3, and 1234567 as
    // 1.23457e+06.
    std::snprintf(buf, sizeof buf, "%.6g", v);
    return buf;
}

Text Hex(Colour c) {
    char buf[12];
    // Padded to eight digits, so 0xff becomes 000000ff and leading zero bytes stay visible.
    std::snprintf(buf, sizeof buf, "%08x", unsigned(c));
    return buf;
}

}  // namespace pf::gui

namespace pf {

using namespace pf::gui;

void TestEnable() { testMode = true; }
bool TestEnabled() { return testMode; }
void TestSetFailureCallback(void (*fail)(const Text& message)) { failCallback = fail; }

void TestPostEvent(int code, int window, int control, int subtype, int item, int mouseX, int mouseY, int wheel,
                   int modifiers) {
    Record r;
    r.code = code; r.window = window; r.control = control; r.subtype = subtype; r.item = item;
    r.mouseX = mouseX; r.mouseY = mouseY; r.wheel = wheel; r.modifiers = modifiers;
    Post(r);
}

int TestPendingEvents() { return QueueLength(); }
void TestClearEvents() { ClearQueue(); }
void TestSetMaxWaitMs(int ms) { maxWaitMs = ms; }

QWidget* TestWidgetOfControl(int control) {
    ControlEntry* c = ControlAt(control);
    // The entry holds a guarded pointer, so data() gives null once Qt has deleted the widget.
    return c ? c->widget.data() : nullptr;
}

QWidget* TestWidgetOfWindow(int window) {
    WindowEntry* w = WindowAt(window);
    return w ? w->widget.data() : nullptr;
}

QImage TestCanvasImage(int canvas) {
    QImage* i = CanvasImage(canvas);
    // A deep copy: drawing on the canvas afterwards doesn't change the picture the test holds. An
    // unknown canvas gives a null QImage.
    return i ? i->copy() : QImage();
}

bool TestSaveWindowPng(int window, const Text& path) {
    WindowEntry* w = WindowAt(window);
    if (!w) return false;
    // grab() renders the widget into a pixmap instead of reading the screen, so other windows on
    // top don't show in it. The result is also false when the file can't be written.
    return w->widget->grab().save(Q(path), "PNG");
}

void TestStartJournal() {
    journal.clear();
    journalOn = true;
}

std::vector<Text> TestJournal(int target) {
    auto it = journal.find(target);
    return it == journal.end() ? std::vector<Text>() : it->second;
}

void TestReset() {
    ResetDialogScript();
    ResetPrintTargets();
    ResetSoundFake();
    // Timers of windows that earlier tests left behind would tick into the next one.
    for (int window = 1; window < int(windows.size()); ++window) {
        // The numbers are gathered first because disarming a timer may change the map this loop
        // walks.
        std::vector<int> armed;
        for (const auto& [timer, qtimer] : windows[size_t(window)].timers) armed.push_back(timer);
        for (int timer : armed) DisarmWindowTimer(window, timer);
    }
    // Cleared after the timers are disarmed, so that no tick from them can follow into the emptied
    // queue.
    ClearQueue();
    TestStartTrace();   // empties the trace ...
    TestStopTrace();    // ... and stops it
    journal.clear();
    journalOn = false;
    sleepScale = 1.0;
    maxWaitMs = 10000;
    SetProgramDirectoryOverride("");
    ClearSerialCandidatesOverride();
}

// A negative factor counts as 0.
void TestSetSleepScale(double factor) { sleepScale = factor < 0 ? 0 : factor; }
void TestSetProgramDirectory(const Text& folder) { SetProgramDirectoryOverride(folder); }
void TestSetSerialCandidates(const std::vector<Text>& paths) { SetSerialCandidatesOverride(paths); }

}  // namespace pf
