// The byte sums behind the progress strip.
#pragma once
#include "kxtypes.h"

// Applies one progress report (total, amount) to the run's sums.  Returns
// true for the run's first report, which carries PROGRESS_TOTAL_MARK as its
// amount, sets the total and resets the sum.
bool AddProgress(ULONGLONG& ullAll, ULONGLONG& ullCalc, int nTotal, int nAmount);

// Whole percentage of the total written so far; -1 while the total is 0, so
// that an empty run leaves the strip where it is.
int ProgressPercent(ULONGLONG ullAll, ULONGLONG ullCalc);
