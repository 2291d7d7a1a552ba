#include "commandline.h"

#include "folderrule.h"

namespace {

KXCHAR Lower(KXCHAR c)
{
    return (c >= KXT('A') && c <= KXT('Z')) ? KXCHAR(c - KXT('A') + KXT('a')) : c;
}

// Whether p starts with the ASCII prefix, in any case.
bool StartsWith(const KXCHAR* p, const char* pszPrefix)
{
    for (; *pszPrefix; ++p, ++pszPrefix)
        if (Lower(*p) != KXCHAR(*pszPrefix)) return false;
    return true;
}

const KXCHAR* SkipSpace(const KXCHAR* p)
{
    while (*p && KxIsSpace(*p)) ++p;
    return p;
}

// One argument as the system splits it: up to the next space outside quotes.
const KXCHAR* ArgumentEnd(const KXCHAR* p)
{
    bool bQuoted = false;
    for (; *p && (bQuoted || !KxIsSpace(*p)); ++p)
        if (*p == KXT('"')) bQuoted = !bQuoted;
    return p;
}

SetupCommandLine Refuse(SetupCommandLine cmd, CommandLineError nError, const KXCHAR* pBegin, const KXCHAR* pEnd)
{
    cmd.nError = nError;
    cmd.strOffending = KxStringW(pBegin, int(pEnd - pBegin));
    return cmd;
}

// The rest of the line after "/D=": the folder, quoted as a whole switch or raw.
SetupCommandLine TakeFolder(SetupCommandLine cmd, const KXCHAR* pArg, bool bQuoted)
{
    const KXCHAR* pPath = pArg + (bQuoted ? 4 : 3);
    const KXCHAR* pEnd = pPath;
    while (*pEnd) ++pEnd;
    if (bQuoted) {
        const KXCHAR* pQuote = pPath;
        while (*pQuote && *pQuote != KXT('"')) ++pQuote;
        if (!*pQuote) return Refuse(cmd, CMDLINE_UNCLOSED_QUOTE, pArg, pEnd);
        // Last on the line: nothing but spaces may follow the closing quote.
        if (*SkipSpace(pQuote + 1)) return Refuse(cmd, CMDLINE_UNKNOWN, pArg, pEnd);
        pEnd = pQuote;
    }
    while (pEnd > pPath && KxIsSpace(pEnd[-1])) --pEnd;
    KxStringW strDir(pPath, int(pEnd - pPath));
    if (CheckInstallFolder(strDir) != FOLDER_OK) return Refuse(cmd, CMDLINE_RELATIVE_DIR, pArg, pEnd);
    cmd.strDir = strDir;
    return cmd;
}

}  // namespace

SetupCommandLine ParseSetupCommandLine(const KXCHAR* pszLine)
{
    SetupCommandLine cmd;
    if (!pszLine) return cmd;
    const KXCHAR* p = ArgumentEnd(SkipSpace(pszLine));  // the program's own path
    for (p = SkipSpace(p); *p; p = SkipSpace(p)) {
        if (StartsWith(p, "/d=")) return TakeFolder(cmd, p, false);
        if (StartsWith(p, "\"/d=")) return TakeFolder(cmd, p, true);
        const KXCHAR* pEnd = ArgumentEnd(p);
        KxStringW strArg(p, int(pEnd - p));
        if (StartsWith(strArg, "/s") && strArg.GetLength() == 2)
            cmd.bSilent = true;
        else if (StartsWith(strArg, "\"/s\"") && strArg.GetLength() == 4)
            cmd.bSilent = true;
        else
            return Refuse(cmd, CMDLINE_UNKNOWN, p, pEnd);
        p = pEnd;
    }
    return cmd;
}
