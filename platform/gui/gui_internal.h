// Private state of the Qt half of the platform layer, shared by its .cpp files.
// Invariant: every Qt callback installed here only posts records, enforces a control rule
// (digits-only, option groups) or repaints a canvas; none calls program code.
#pragma once

#include <deque>
#include <map>
#include <set>
#include <vector>

#include <QFont>
#include <QImage>
#include <QPointer>
#include <QString>
#include <QTimer>
#include <QWidget>

#include "platform/pf.h"

namespace pf::gui {

// [SECTION] Queue
struct Record {
    int code = EV_NONE;          // EV_*
    int window = 0;              // window number, 0 for application events
    int control = 0;             // EV_CONTROL only
    int subtype = SUB_NONE;      // EV_CONTROL only
    int item = 0;                // menu item or timer number
    int mouseX = 0;              // canvas pixel x
    int mouseY = 0;              // canvas pixel y
    int wheel = 0;               // +1 / -1
    int modifiers = 0;           // MOD_*
};
void Post(const Record& r);                      // applies the merge rules
void PostControl(int control, int subtype, int mouseX = 0, int mouseY = 0, int wheel = 0, int modifiers = 0);
void DropRecords(int window, int code, int item);   // code 0: all codes; item -1: all items
int  ModifiersNow();                             // MOD_* from Qt's keyboard state
int  ToPfModifiers(Qt::KeyboardModifiers m);

// While > 0 a program write is in progress: control signals are not posted.
extern int programWriteDepth;
struct ProgramWrite {
    ProgramWrite() { ++programWriteDepth; }
    ~ProgramWrite() { --programWriteDepth; }
};

// [SECTION] Handles
// Windows and controls share one number space (1, 2, 3, ...; never reused), so a number
// names either a window or a control (BeginControls takes both).
int NewHandle();

// [SECTION] Windows
struct WindowEntry {
    QPointer<QWidget> widget;            // the PfWindow; null once destroyed
    std::map<int, int> keys;             // key combo -> item
    std::set<int> textKeys;              // bound combos that yield to a focused editable entry field
    std::map<int, QTimer*> timers;       // timer number -> timer (children of the widget)
    int flags = 0;                       // WF_*
    QSize reportedSize;                  // last size reported by EV_SIZE (no repeats)
};
extern std::vector<WindowEntry> windows;          // index = handle (entries of controls stay empty)
WindowEntry* WindowAt(int window);               // null when there is no such live window
int  WindowOfWidget(const QWidget* w);           // window number of a widget's top level, 0 none
QWidget* ActivePlatformWindow();                 // active platform window or null

// [SECTION] Controls
struct ControlEntry {
    QPointer<QWidget> widget;            // the Qt widget; null once its window is destroyed
    int kind = 0;                        // CK_*
    int window = 0;                      // top-level window number
    int group = 0;                       // option group number (options only)
    int flags = 0;                       // creation flags
    Text text;                           // label text as written / captions as given
    int minimum = 0, maximum = 0;        // progress, spin, scroll bar (platform values)
    int value = 0;                       // progress value
    int page = 0;                        // scroll bar page length
    QWidget* content = nullptr;          // scroll area: its content widget
    Colour textColour = 0xFF000000u;     // last SetTextColour
    Colour backColour = 0;               // last SetBackColour, 0 none
};
extern std::vector<ControlEntry> controls;        // index = handle (entries of windows stay empty)
ControlEntry* ControlAt(int control);            // null when no live control
QFont ControlFontDefault();                      // font for new controls

// [SECTION] Canvases
QImage* CanvasImage(int canvas);                 // the retained picture, null for no canvas
void    CanvasChanged(int canvas);               // counts a change of the picture, schedules a repaint
int     CanvasChanges(int canvas);               // changes of the picture so far, -1 for no canvas
// A canvas tells the drawing modules when its picture is replaced (a resize) and when it goes.
// A drawing running on it then puts what it drew so far into the old picture and goes on in
// the new one, as if each call had drawn at once; on a canvas that goes it is dropped, and its
// remaining calls draw nothing.
void    PixelPictureReplacing(int canvas);       // before the picture is replaced
void    PixelPictureReplaced(int canvas);        // after
void    PixelCanvasGoing(int canvas);            // before the canvas and its picture are freed
void    VectorPictureReplacing(int canvas);
void    VectorPictureReplaced(int canvas);
void    VectorCanvasGoing(int canvas);

// [SECTION] Fonts
QFont FontOf(int font);                          // the loaded font, or the application font

// [SECTION] Test mode
extern bool testMode;
void Fail(const Text& message);                  // reports through the failure callback (or stderr)
extern double sleepScale;
extern int maxWaitMs;
bool JournalOn();
void Journal(int target, const Text& line);
// Records a drawing call; the line is only built while the journal is on, since formatting
// every call costs more than drawing a short line.
#define PF_JOURNAL(target, line)                            \
    do {                                                    \
        if (::pf::gui::JournalOn()) ::pf::gui::Journal((target), (line)); \
    } while (0)
Text Num(double v);                              // compact number text for the journal
Text Hex(Colour c);                              // "ff112233"
// The test fakes of each module back to their start (TestReset).
void ResetDialogScript();                        // script, modal log, real dialogs off
void ResetPrintTargets();                        // no PDF or image target, no page, no job
void ResetSoundFake();                           // no fake device, empty sound log

// [SECTION] Printing (targets)
constexpr int PRINTER_TARGET = 1 << 30;
QPainter* PrinterPainter();                      // the job's painter, null when no job runs
double PrinterPointScale();                      // device units per point
QSizeF PrinterPageSizePt();                      // printable area in points

inline QString Q(const Text& t) { return QString::fromUtf8(t.data(), int(t.size())); }
inline Text T(const QString& s) { QByteArray b = s.toUtf8(); return Text(b.constData(), size_t(b.size())); }
inline QColor QCol(Colour c) { return QColor(RedOf(c), GreenOf(c), BlueOf(c), AlphaOf(c)); }

}  // namespace pf::gui
