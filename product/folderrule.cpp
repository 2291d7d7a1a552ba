#include "folderrule.h"

#include "entryname.h"

#include <vector>

namespace {

bool IsSeparator(KXCHAR c)
{
    return c == KXT('\\') || c == KXT('/');
}

bool IsDriveLetter(KXCHAR c)
{
    return (c >= KXT('a') && c <= KXT('z')) || (c >= KXT('A') && c <= KXT('Z'));
}

// The steps from nFrom on: each a name Windows keeps as written; only the
// last may be empty (a trailing separator). nMinSteps: the UNC form needs
// its server and share.
FolderRule CheckSteps(const KxStringW& str, int nFrom, int nMinSteps)
{
    int nSteps = 0;
    for (int i = nFrom; i <= str.GetLength();) {
        int nEnd = i;
        while (nEnd < str.GetLength() && !IsSeparator(str.GetAt(nEnd))) ++nEnd;
        bool bLast = nEnd == str.GetLength();
        if (nEnd == i) {
            if (!bLast || nSteps < nMinSteps) return FOLDER_BAD_NAME;
            break;
        }
        if (CheckName(str.GetString() + i, nEnd - i) != NAME_OK) return FOLDER_BAD_NAME;
        ++nSteps;
        i = nEnd + 1;
    }
    return nSteps < nMinSteps ? FOLDER_BAD_NAME : FOLDER_OK;
}

// Converted without best fit and back, the text must come out the same.
bool FitsAnsi(const KxStringW& str)
{
#ifdef _WIN32
    if (GetACP() == CP_UTF8) return true;
#endif
    BOOL bUsedDefault = FALSE;
    int nBytes = WideCharToMultiByte(CP_ACP, WC_NO_BEST_FIT_CHARS, str.GetString(), -1, nullptr, 0, nullptr, nullptr);
    if (nBytes <= 0) return false;
    std::vector<char> ansi(size_t(nBytes) + 1, 0);
    if (WideCharToMultiByte(CP_ACP, WC_NO_BEST_FIT_CHARS, str.GetString(), -1, ansi.data(), nBytes, nullptr,
                            &bUsedDefault) != nBytes ||
        bUsedDefault)
        return false;
    return KxStrCmp(KxStringW(ansi.data()).GetString(), str.GetString()) == 0;
}

}  // namespace

FolderRule CheckInstallFolder(const KxStringW& str)
{
    int n = str.GetLength();
    FolderRule rule;
    if (n >= 2 && IsSeparator(str.GetAt(0)) && IsSeparator(str.GetAt(1))) {
        if (n >= 3 && (str.GetAt(2) == KXT('?') || str.GetAt(2) == KXT('.')) && (n == 3 || IsSeparator(str.GetAt(3))))
            return FOLDER_DEVICE_PATH;
        rule = CheckSteps(str, 2, 2);
    } else if (n >= 3 && IsDriveLetter(str.GetAt(0)) && str.GetAt(1) == KXT(':') && IsSeparator(str.GetAt(2))) {
        rule = CheckSteps(str, 3, 0);
    } else {
        return FOLDER_NOT_ABSOLUTE;
    }
    if (rule != FOLDER_OK) return rule;
    return FitsAnsi(str) ? FOLDER_OK : FOLDER_NOT_ANSI;
}
