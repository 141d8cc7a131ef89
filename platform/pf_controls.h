// Controls by number, placed at absolute positions (no layouts), and fonts.
// Every Set... is silent: a program write never produces a control event.
#pragma once

#include "platform/pf_types.h"

namespace pf {

enum ControlKind {
    CK_TEXT = 1, CK_ENTRY, CK_BUTTON, CK_CHECKBOX, CK_OPTION, CK_FRAME, CK_PROGRESS,
    CK_DROPDOWN, CK_SPIN, CK_SCROLLBAR, CK_SCROLLAREA, CK_CANVAS
};
enum TextFlag   { TF_RIGHT = 1, TF_CENTRE = 2 };
enum EntryFlag  { EF_DIGITS_ONLY = 1, EF_READ_ONLY = 2, EF_SIGNED_DIGITS = 4 };   // signed: digits and one leading "-"
enum CanvasFlag { CF_KEYBOARD = 1, CF_WHEEL = 2, CF_BORDER = 4 };
enum AreaFlag   { AF_NO_BORDER = 1 };

// [SECTION] Creation
// New* put controls into the current container: a window's client area or a scroll area's
// content. Option buttons created one directly after the other in one container form a group,
// which ends at the next control of another kind.
void BeginControls(int windowOrScrollArea);
void EndControls();

int NewText(int x, int y, int w, int h, const Text& text, int flags);
int NewEntry(int x, int y, int w, int h, const Text& text, int flags);
int NewButton(int x, int y, int w, int h, const Text& caption);
int NewCheckBox(int x, int y, int w, int h, const Text& caption);
int NewOption(int x, int y, int w, int h, const Text& caption);
int NewFrame(int x, int y, int w, int h, const Text& title);         // lies under later controls
int NewProgressBar(int x, int y, int w, int h, int minimum, int maximum);
int NewDropDown(int x, int y, int w, int h);
int NewSpinBox(int x, int y, int w, int h, int minimum, int maximum);
int NewScrollBar(int x, int y, int w, int h, int minimum, int maximum, int page, bool vertical);
int NewScrollArea(int x, int y, int w, int h, int innerWidth, int innerHeight, int step, int flags);
int NewCanvas(int x, int y, int w, int h, int flags);               // picture starts white

// [SECTION] Texts, states, ranges
void SetControlText(int control, const Text& text);   // CR, LF, CR LF all break lines in labels;
                                                      // an entry shows it from its start (cursor there)
Text ControlText(int control);       // label: exactly as last set; entry: current text; dropdown: selected item text or "";
                                     // button/check/option/frame: caption; spin: its text
void SetControlState(int control, int value);   // check/option 0/1; progress value; dropdown index (-1 none); scroll-bar position
int  ControlState(int control);
bool IsTicked(int control);        // a check box or option that is ticked (false for no control)
void SetControlRange(int control, int minimum, int maximum);        // progress, spin, scroll bar
int  ControlMinimum(int control);
int  ControlMaximum(int control);
void SetControlPage(int control, int page);                         // scroll bar: positions run min .. max - page + 1
int  ControlPage(int control);
void SetInnerSize(int scrollArea, int width, int height);
int  InnerWidth(int scrollArea);
int  InnerHeight(int scrollArea);
void SetMaxLength(int entry, int characters);

// [SECTION] Keyboard focus
// The control of a window that has the keyboard focus, or gets it when the window becomes
// active; 0 for none. Moving it is silent: the field it leaves reports no loss of focus.
void FocusControl(int control);
int  FocusedControl(int window);

// [SECTION] Look, place, names
void SetTextColour(int control, Colour colour);
void SetBackColour(int control, Colour colour);
Colour ControlTextColour(int control);   // last SetTextColour; Rgb(0,0,0) before any
Colour ControlBackColour(int control);   // last SetBackColour; 0 before any (the desktop's)
void SetToolTip(int control, const Text& tip);
void SetControlGeometry(int control, int x, int y, int w, int h);   // KEEP allowed; h = 0 hides the control's area
int  ControlX(int control);
int  ControlY(int control);
int  ControlWidth(int control);
int  ControlHeight(int control);
int  ControlKindOf(int control);     // CK_*, 0 for no such control
int  ControlWindow(int control);     // the top-level window holding it
void SetControlName(int control, const Text& name);     // Qt object name, for tests and tools
Text ControlName(int control);
int  FindControlByName(int window, const Text& name);   // 0 when the window has no such control

// [SECTION] Drop-down lists
void AddListItem(int dropDown, const Text& text);
void ClearList(int dropDown);
int  ListCount(int dropDown);
Text ListItemText(int dropDown, int index);

// [SECTION] Fonts
int  LoadFont(const Text& family, int points);   // a family the desktop lacks -> system font at that size;
                                                 // "curier" -> an installed monospace family
void SetControlFont(int control, int font);
void SetDefaultControlFont(int font);            // font of every control created afterwards
Text FontFamily(int font);
int  FontPoints(int font);

}  // namespace pf
