// The byte sums behind the progress strip.
#pragma once
#include <windows.h>

// The job's first progress report of a run carries this amount and the total.
const int PROGRESS_TOTAL_MARK_AMOUNT = -999;

// Applies one progress report (total, amount) to the run's sums.  Returns
// true for the run's first report, which sets the total and resets the sum.
bool AddProgress(ULONGLONG& ullAll, ULONGLONG& ullCalc, int nTotal, int nAmount);

// Whole percentage of the total written so far; -1 while the total is 0, so
// that an empty run leaves the strip where it is.
int ProgressPercent(ULONGLONG ullAll, ULONGLONG ullCalc);
