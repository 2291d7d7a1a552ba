#include "commandline.h"

#include "foldcase.h"
#include "folderrule.h"

namespace {

enum SwitchForm {
    FORM_FLAG,       // the switch alone, also quoted as a whole: /S, "/S"
    FORM_REST,       // NAME then the rest of the line, or the whole switch quoted: last on the line
    FORM_ARGUMENTS,  // the switch, then one argument for each value it names
    FORM_VALUE,      // NAME and its value in one argument: NAME"a b", "NAMEa b" or NAMEab
};

typedef CommandLineError (*ValueCheck)(const KxStringW& strValue);

struct Value {
    KxStringW CommandLine::*pMember;  // nullptr: no more values
    ValueCheck pfnCheck;              // nullptr: any text
};

struct Switch {
    const char* pszName;  // compared ignoring case
    unsigned nPrograms;   // CommandLineProgram bits
    SwitchForm form;
    bool CommandLine::*pFlag;  // set when the switch is given; nullptr: none
    Value values[2];           // in order
};

CommandLineError AbsoluteFolder(const KxStringW& str);
CommandLineError DecimalNumber(const KxStringW& str);
CommandLineError AbsoluteLog(const KxStringW& str);

const char kSilent[] = "/s";

// clang-format off
const Switch kSwitches[] = {
    {kSilent,             CMDLINE_INSTALLER | CMDLINE_UNINSTALLER, FORM_FLAG, &CommandLine::bSilent, {}},
    {"/d=",               CMDLINE_INSTALLER, FORM_REST, nullptr, {{&CommandLine::strDir, AbsoluteFolder}}},
    {ALLOW_DOWNGRADE_SWITCH, CMDLINE_INSTALLER, FORM_FLAG, &CommandLine::bAllowDowngrade, {}},
    {LOG_SWITCH,          CMDLINE_INSTALLER | CMDLINE_UNINSTALLER, FORM_VALUE, nullptr,
                          {{&CommandLine::strLog, AbsoluteLog}}},
    {SELF_REMOVAL_SWITCH, CMDLINE_UNINSTALLER, FORM_ARGUMENTS, &CommandLine::bFinishRemoval,
                          {{&CommandLine::strWaitHandle, DecimalNumber}, {&CommandLine::strUninstaller, nullptr}}},
};
// clang-format on

KXCHAR Lower(KXCHAR c)
{
    return (c >= KXT('A') && c <= KXT('Z')) ? KXCHAR(c - KXT('A') + KXT('a')) : c;
}

// Whether p starts with the ASCII prefix, in any case.
bool StartsWith(const KXCHAR* p, const char* pszPrefix)
{
    for (; *pszPrefix; ++p, ++pszPrefix)
        if (Lower(*p) != Lower(KXCHAR(*pszPrefix))) return false;
    return true;
}

int Length(const char* psz)
{
    int n = 0;
    while (psz[n]) ++n;
    return n;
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

// The program's own path: up to its closing quote when quoted; else the
// module path when the line starts with it (letter case aside), else up to
// the first blank.
const KXCHAR* ProgramEnd(const KXCHAR* p, const KXCHAR* pszSelf)
{
    if (*p == KXT('"')) {
        for (++p; *p && *p != KXT('"'); ++p) {}
        return *p ? p + 1 : p;
    }
    if (pszSelf && *pszSelf) {
        const KXCHAR* q = p;
        for (const KXCHAR* s = pszSelf; *s && *q && FoldCase(*q) == FoldCase(*s); ++q, ++s)
            if (!s[1] && (!q[1] || KxIsSpace(q[1]))) return q + 1;
    }
    while (*p && !KxIsSpace(*p)) ++p;
    return p;
}

// Whether [p, pEnd) is the switch itself, bare or quoted as a whole.
bool IsSwitch(const KXCHAR* p, const KXCHAR* pEnd, const char* pszName)
{
    int n = Length(pszName);
    if (pEnd - p == n) return StartsWith(p, pszName);
    return pEnd - p == n + 2 && p[0] == KXT('"') && StartsWith(p + 1, pszName) && p[n + 1] == KXT('"');
}

// A plain absolute folder (folderrule.h): the folder box takes nothing else either.
CommandLineError AbsoluteFolder(const KxStringW& str)
{
    return CheckInstallFolder(str) == FOLDER_OK ? CMDLINE_OK : CMDLINE_RELATIVE_DIR;
}

// The log's path by the same rule, but for the code page: the log is opened
// by its wide name, never through the ANSI one.
CommandLineError AbsoluteLog(const KxStringW& str)
{
    FolderRule rule = CheckInstallFolder(str);
    return rule == FOLDER_OK || rule == FOLDER_NOT_ANSI ? CMDLINE_OK : CMDLINE_RELATIVE_LOG;
}

CommandLineError DecimalNumber(const KxStringW& str)
{
    for (int i = 0; i < str.GetLength(); ++i)
        if (str.GetAt(i) < KXT('0') || str.GetAt(i) > KXT('9')) return CMDLINE_UNKNOWN;
    return str.IsEmpty() || str.GetLength() > 10 ? CMDLINE_UNKNOWN : CMDLINE_OK;
}

// [p, pEnd) without its quotes; false when a quote is left open.
bool Unquoted(const KXCHAR* p, const KXCHAR* pEnd, KxStringW& strOut)
{
    bool bOpen = false;
    strOut = KxStringW();
    for (; p < pEnd; ++p) {
        if (*p == KXT('"'))
            bOpen = !bOpen;
        else
            strOut += *p;
    }
    return !bOpen;
}

bool HasSilentSwitch(const KXCHAR* p)
{
    for (p = SkipSpace(p); *p; p = SkipSpace(p)) {
        const KXCHAR* pEnd = ArgumentEnd(p);
        if (IsSwitch(p, pEnd, kSilent)) return true;
        p = pEnd;
    }
    return false;
}

class Parser {
public:
    Parser(const KXCHAR* pszArgs, CommandLineProgram program) : m_pszArgs(pszArgs), m_program(program) {}
    CommandLine Run();

private:
    // Reads the row's switch at p (its argument ends at pEnd); false when it is not that switch.
    bool Take(const Switch& row, const KXCHAR* p, const KXCHAR*& pEnd);
    bool TakeRest(const Switch& row, const KXCHAR* p, bool bQuoted, const KXCHAR*& pEnd);
    bool TakeArguments(const Switch& row, const KXCHAR* p, const KXCHAR*& pEnd);
    void TakeValue(const Switch& row, const KXCHAR* p, const KXCHAR* pEnd);
    void SetValue(const Switch& row, int i, const KxStringW& strValue, const KXCHAR* p, const KXCHAR* pEnd);
    void Refuse(CommandLineError nError, const KXCHAR* p, const KXCHAR* pEnd);

    const KXCHAR* m_pszArgs;
    CommandLineProgram m_program;
    CommandLine m_cmd;
};

void Parser::Refuse(CommandLineError nError, const KXCHAR* p, const KXCHAR* pEnd)
{
    if (m_cmd.nError != CMDLINE_OK) return;
    m_cmd.nError = nError;
    m_cmd.strOffending = KxStringW(p, int(pEnd - p));
}

void Parser::SetValue(const Switch& row, int i, const KxStringW& strValue, const KXCHAR* p, const KXCHAR* pEnd)
{
    CommandLineError nError = row.values[i].pfnCheck ? row.values[i].pfnCheck(strValue) : CMDLINE_OK;
    if (nError != CMDLINE_OK) return Refuse(nError, p, pEnd);
    m_cmd.*row.values[i].pMember = strValue;
}

bool Parser::TakeRest(const Switch& row, const KXCHAR* p, bool bQuoted, const KXCHAR*& pEnd)
{
    const KXCHAR* pValue = p + Length(row.pszName) + (bQuoted ? 1 : 0);
    pEnd = pValue;
    while (*pEnd) ++pEnd;
    const KXCHAR* pLineEnd = pEnd;
    if (bQuoted) {
        const KXCHAR* pQuote = pValue;
        while (*pQuote && *pQuote != KXT('"')) ++pQuote;
        if (!*pQuote) {
            Refuse(CMDLINE_UNCLOSED_QUOTE, p, pEnd);
            return true;
        }
        // Last on the line: nothing but spaces may follow the closing quote.
        if (*SkipSpace(pQuote + 1)) {
            Refuse(CMDLINE_UNKNOWN, p, pEnd);
            return true;
        }
        pEnd = pQuote;
    }
    while (pEnd > pValue && KxIsSpace(pEnd[-1])) --pEnd;
    SetValue(row, 0, KxStringW(pValue, int(pEnd - pValue)), p, pEnd);
    pEnd = pLineEnd;
    return true;
}

bool Parser::TakeArguments(const Switch& row, const KXCHAR* p, const KXCHAR*& pEnd)
{
    for (int i = 0; i < 2 && row.values[i].pMember; ++i) {
        const KXCHAR* pArg = SkipSpace(pEnd);
        if (!*pArg) {
            Refuse(CMDLINE_MISSING_VALUE, p, pArg);
            return true;
        }
        pEnd = ArgumentEnd(pArg);
        KxStringW strValue;
        if (!Unquoted(pArg, pEnd, strValue)) {
            Refuse(CMDLINE_UNCLOSED_QUOTE, pArg, pEnd);
            return true;
        }
        SetValue(row, i, strValue, pArg, pEnd);
    }
    return true;
}

void Parser::TakeValue(const Switch& row, const KXCHAR* p, const KXCHAR* pEnd)
{
    KxStringW strArg;
    if (!Unquoted(p, pEnd, strArg)) return Refuse(CMDLINE_UNCLOSED_QUOTE, p, pEnd);
    int nName = Length(row.pszName);
    SetValue(row, 0, strArg.Mid(nName, strArg.GetLength() - nName), p, pEnd);
}

bool Parser::Take(const Switch& row, const KXCHAR* p, const KXCHAR*& pEnd)
{
    bool bMatched = false;
    switch (row.form) {
    case FORM_FLAG:
    case FORM_ARGUMENTS:
        bMatched = IsSwitch(p, pEnd, row.pszName);
        if (bMatched && row.form == FORM_ARGUMENTS) TakeArguments(row, p, pEnd);
        break;
    case FORM_REST:
        if (StartsWith(p, row.pszName)) return TakeRest(row, p, false, pEnd);
        if (*p == KXT('"') && StartsWith(p + 1, row.pszName)) return TakeRest(row, p, true, pEnd);
        break;
    case FORM_VALUE:
        bMatched = StartsWith(p, row.pszName) || (*p == KXT('"') && StartsWith(p + 1, row.pszName));
        if (bMatched) TakeValue(row, p, pEnd);
        break;
    }
    if (bMatched && row.pFlag) m_cmd.*row.pFlag = true;
    return bMatched;
}

CommandLine Parser::Run()
{
    for (const KXCHAR* p = SkipSpace(m_pszArgs); *p && m_cmd.nError == CMDLINE_OK; p = SkipSpace(p)) {
        const KXCHAR* pEnd = ArgumentEnd(p);
        bool bTaken = false;
        for (const Switch& row : kSwitches)
            if (!bTaken && (row.nPrograms & m_program)) bTaken = Take(row, p, pEnd);
        if (!bTaken) Refuse(CMDLINE_UNKNOWN, p, pEnd);
        p = pEnd;
    }
    if (m_cmd.nError != CMDLINE_OK) m_cmd.bSilent = HasSilentSwitch(m_pszArgs);
    return m_cmd;
}

}  // namespace

CommandLine ParseCommandLine(const KXCHAR* pszLine, CommandLineProgram program, const KXCHAR* pszSelf)
{
    if (!pszLine) return CommandLine();
    Parser parser(ProgramEnd(SkipSpace(pszLine), pszSelf), program);
    return parser.Run();
}
