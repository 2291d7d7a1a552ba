#include "setaside.h"

#include "foldcase.h"

KxStringW SetAsideName(const KxStringW& strPath, int nTry)
{
    KxStringW str = strPath;
    str += SET_ASIDE_MARK;
    if (nTry > 0) str.AppendInt(nTry);
    return str;
}

// Windows compares names ignoring case: "A.~KXKEPT" would be the kept copy of "a".
bool IsSetAsideName(const KXCHAR* p, int n)
{
    int nEnd = n;
    while (nEnd > 0 && p[nEnd - 1] >= KXT('0') && p[nEnd - 1] <= KXT('9')) --nEnd;
    const KXCHAR* pszMark = SET_ASIDE_MARK;
    int nMark = KxStrLen(pszMark);
    if (nEnd < nMark) return false;
    for (int i = 0; i < nMark; ++i)
        if (FoldCase(p[nEnd - nMark + i]) != FoldCase(pszMark[i])) return false;
    return true;
}
