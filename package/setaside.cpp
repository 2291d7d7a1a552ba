#include "setaside.h"

KxStringW SetAsideName(const KxStringW& strPath, int nTry)
{
    KxStringW str = strPath;
    str += SET_ASIDE_MARK;
    if (nTry > 0) str.AppendInt(nTry);
    return str;
}

bool IsSetAsideName(const KXCHAR* p, int n)
{
    int nEnd = n;
    while (nEnd > 0 && p[nEnd - 1] >= KXT('0') && p[nEnd - 1] <= KXT('9')) --nEnd;
    const KXCHAR* pszMark = SET_ASIDE_MARK;
    int nMark = KxStrLen(pszMark);
    if (nEnd < nMark) return false;
    for (int i = 0; i < nMark; ++i)
        if (p[nEnd - nMark + i] != pszMark[i]) return false;
    return true;
}
