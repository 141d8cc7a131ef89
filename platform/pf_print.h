// Printing one page with the vector operations (in points, origin at the printable area).
#pragma once

#include "platform/pf_types.h"

namespace pf {

bool ShowPrintDialog();                  // modal; true = accepted (printer, paper, orientation chosen)
bool BeginPrintJob(const Text& name);    // opens the document and its one page; false when it cannot start
int  PrinterTarget();                    // for BeginVectorDrawing(..., UNIT_POINT); several passes per page
void EndPrintJob();                      // ends page and document: prints

}  // namespace pf
