/*
 * Compares names unit by unit through FoldCase, and compares folder paths after giving each
 * exactly one trailing backslash, so "C:\App" and "C:\App\" name the same folder.
 */
#include "samename.h"

#include "foldcase.h"

bool SameName(const KxStringW& a, const KxStringW& b)
{
    if (a.GetLength() != b.GetLength()) return false;
    for (int i = 0; i < a.GetLength(); ++i)
        if (FoldCase(a.GetAt(i)) != FoldCase(b.GetAt(i))) return false;
    return true;
}

bool SameFolder(const KxStringW& a, const KxStringW& b)
{
    return SameName(WithBackslash(a), WithBackslash(b));
}

KxStringW WithBackslash(const KxStringW& strDir)
{
    KxStringW str = strDir;
    if (!str.IsEmpty() && str.GetAt(str.GetLength() - 1) != KXT('\\')) str += KXT('\\');
    return str;
}
