// Test seams. Inert unless TestEnable() was called (tests only; the program never calls it).
// QWidget and QImage are only declared here, so pf.h stays free of Qt headers: a test that
// uses them includes <QWidget> / <QImage> (or <QtTest>) itself.
#pragma once

#include <vector>

#include "platform/pf_types.h"

class QWidget;
class QImage;

namespace pf {

// [SECTION] Mode and failures
void TestEnable();                           // modal calls never block; an unscripted modal call fails the test
bool TestEnabled();
void TestSetFailureCallback(void (*fail)(const Text& message));
// Back to the state of a fresh test process: no scripted answers, modal log, queued records,
// window timers, trace or journal; real dialogs, print and sound fakes and the directory and
// serial overrides off; sleep scale 1, wait limit 10000 ms. Windows and controls stay.
void TestReset();

// [SECTION] Scripted modal answers, consumed in order; the title must contain titleContains
void TestAnswerMessage(const Text& titleContains, int answer);
void TestAnswerText(const Text& titleContains, const Text& answer);          // input box; "" = closed without OK
void TestAnswerTextOk(const Text& titleContains, const Text& answer);        // input box left with OK, also with ""
void TestAnswerFile(const Text& titleContains, const Text& path);            // open/save/folder dialogs; "" = cancel
void TestAnswerPrint(bool accept);
int  TestPendingAnswers();                   // scripted answers not consumed yet
struct ModalRecord {
    Text kind;                               // "message", "text", "open", "save", "folder", "print"
    Text title;                              // the box's title
    Text text;                               // message text / prompt / default path, as passed
};
std::vector<ModalRecord> TestModalLog();     // every modal call, in order
void TestClearModalLog();
void TestUseRealDialogs(bool on);            // true: boxes run for real (a test drives them with QTest), no script

// [SECTION] Events
void TestPostEvent(int code, int window, int control, int subtype, int item,
                   int mouseX = 0, int mouseY = 0, int wheel = 0, int modifiers = 0);
int  TestPendingEvents();
void TestClearEvents();
void TestSetMaxWaitMs(int ms);               // WaitEvent(-1) fails the test after this long (default 10000 in test mode)
QWidget* TestWidgetOfControl(int control);   // for QTest::mouseClick / keyClick
QWidget* TestWidgetOfWindow(int window);

// [SECTION] Real input through Qt (then WaitEvent(0) turns it into records)
// Mouse click in a control; x/y -1 = its centre; modifiers MOD_*.
void TestClick(int control, bool rightButton = false, int x = -1, int y = -1, int modifiers = 0);
void TestType(int control, const Text& text);           // focuses the control (window activated) and types the text
void TestPaste(int control, const Text& text);          // inserts the text at the cursor as one edit (a paste)
void TestFocus(int control);                            // keyboard focus by a mouse press reason, window activated
// A key press+release at the window's focus widget (or the window): qtKey is a Qt::Key,
// qtModifiers Qt::KeyboardModifiers (Qt::KeypadModifier for keypad keys).
void TestKey(int window, int qtKey, int qtModifiers = 0);
void TestWheel(int control, int steps, int modifiers = 0, int x = -1, int y = -1);   // steps of 120 units; + = away
void TestStepSpin(int spin, bool up);                   // clicks the spin box's up or down arrow

// [SECTION] Pictures
QImage TestCanvasImage(int canvas);          // copy of the retained picture
bool   TestSaveWindowPng(int window, const Text& path);   // QWidget::grab(), for people to look at
// Journal lines: the call's name and its arguments, numbers as "%.6g", colours as 8 hex digits
// (aarrggbb), texts last. Examples: "BeginVectorDrawing 0", "VecColour ffff0000",
// "VecArc 170 170 135 20 45 0", "VecStroke 5 1", "VecFont Liberation Mono 16",
// "VecText <x> <y> <text>" (x, y = current point), "VecTextBox x y w h align lines <drawn> <text>",
// "BeginPixelDrawing", "FillRect x y w h colour", "DrawLine x1 y1 x2 y2 colour",
// "DrawCircle x y r colour[ outline]", "DrawTextAt x y fg bg <text>", "SetPenColour colour".
void   TestStartJournal();                   // record every pixel/vector call with its arguments (clears the old one)
std::vector<Text> TestJournal(int target);   // lines of one target (CanvasTarget(c) or PrinterTarget()), in order

// [SECTION] Trace: what reaches the line and the screen, in order
// Lines: "write 56" / "write 01 00 01" (the bytes one SerialWrite accepted), "drain"
// (SerialDrain of an open port), "sleep <ms>" (SleepMs as asked, before the sleep scale),
// "text <control name> <text>" (SetControlText; the control number when it has no name),
// "message <title> <text>" (AskMessage, when the box opens).
void TestStartTrace();                       // clears the trace and records from now on
void TestStopTrace();
std::vector<Text> TestTrace();

// [SECTION] Environment
void TestSetSleepScale(double factor);       // SleepMs(ms) sleeps ms*factor; 0 = no sleeping
void TestSetProgramDirectory(const Text& folder);
void TestSetSerialCandidates(const std::vector<Text>& paths);   // replaces the /dev scan
void TestSetSoundDevice(bool available);     // fake output: records "play <path>", "stop", "volume <p>"; length from the WAV parser
std::vector<Text> TestSoundLog();
void TestSetPrintToPdf(const Text& pdfPath); // printer = PDF file, A4 portrait, margins 0; print dialog answered "accepted"
void TestSetPrintToImage(double scale);      // page rendered into an image (points x scale) instead
QImage TestPrintedPage();

}  // namespace pf
