// Small helpers the window forms share while they create their controls.
#pragma once

namespace forms {

// Gives a control its variable name as object name (and a tool tip) and returns it.
int Named(int control, const char* name, const char* tip = nullptr);
// A plain left-aligned caption whose number no one keeps.
void Caption(int x, int y, int w, int h, const char* text);

}  // namespace forms
