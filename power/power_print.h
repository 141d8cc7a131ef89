// The printed power comparison: one page with title, parameters, legends, display options,
// cursor values, the power graph and a footer, through the print dialog.
#pragma once

#include "platform/pf_types.h"

namespace power {

// Print dialog, then one page: header pass, DrawPowerGraph on the page, footer pass. Reports
// "Drucken abgebrochen", "Leistungsvergleich gedruckt", or that the job could not start.
void PrintPowerComparison();

// The footer's second line: processor, processor count, memory in MB, computer, user.
pf::Text PrintoutSystemLine();

}  // namespace power
