/*
 * Lets a form create, name and store a control in one expression, and place captions without
 * keeping numbers.
 */
#include "forms/form_controls.h"

#include "platform/pf.h"

namespace forms {

int Named(int control, const char* name, const char* tip) {
    pf::SetControlName(control, name);
    if (tip != nullptr) pf::SetToolTip(control, tip);
    return control;
}

void Caption(int x, int y, int w, int h, const char* text) { pf::NewText(x, y, w, h, text, 0); }

}  // namespace forms
