/*
 * Formats a SYSTEMTIME into the caller's buffer; snprintf truncates to nSize and terminates.
 */
#include "kxlogtime.h"

#include <stdio.h>

void FormatLogTime(const SYSTEMTIME& st, char* pszOut, int nSize)
{
    snprintf(pszOut, size_t(nSize), "%04d-%02d-%02d %02d:%02d:%02d:%03d", st.wYear, st.wMonth,
             st.wDay, st.wHour, st.wMinute, st.wSecond, st.wMilliseconds);
}
