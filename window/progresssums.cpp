/*
 * Keeps the byte sums behind the progress strip: the first report marked with PROGRESS_TOTAL_MARK
 * sets the total, and later amounts accumulate.
 */
#include "progresssums.h"
#include "installation.h"

bool AddProgress(ULONGLONG& ullAll, ULONGLONG& ullCalc, int nTotal, int nAmount)
{
    if (ullAll == 0 && nAmount == PROGRESS_TOTAL_MARK) {
        ullAll = static_cast<ULONGLONG>(static_cast<LONGLONG>(nTotal));
        ullCalc = 0;
        return true;
    }
    ullCalc += static_cast<ULONGLONG>(static_cast<LONGLONG>(nAmount));
    return false;
}

int ProgressPercent(ULONGLONG ullAll, ULONGLONG ullCalc)
{
    if (ullAll == 0)
        return -1;
    // For example, 750 of 3000 bytes gives 25.
    return static_cast<int>(ullCalc * 100 / ullAll);
}
