#include "entryname.h"

#include "setaside.h"

namespace {

// A run of characters whose uppercase lies nDelta units away: every unit from
// nFirst to nLast (step 1) or every other one (step 2, the Latin and Cyrillic
// blocks where upper and lower case alternate). Unicode's simple uppercase
// mappings of the blocks FoldCase names, where the uppercase's lowercase is
// the character again, as in Windows' table: ß and ŉ (no one-unit
// uppercase), ı, ſ, µ, ς, ǅ and the Greek symbol forms stay as they are.
struct CaseRun {
    unsigned short nFirst;
    unsigned short nLast;
    short nDelta;
    unsigned char nStep;
};

const CaseRun kCaseRuns[] = {
    {0x0061, 0x007A, -32, 1},
    {0x00E0, 0x00F6, -32, 1},
    {0x00F8, 0x00FE, -32, 1},
    {0x00FF, 0x00FF, 121, 1},
    {0x0101, 0x012F, -1, 2},
    {0x0133, 0x0137, -1, 2},
    {0x013A, 0x0148, -1, 2},
    {0x014B, 0x0177, -1, 2},
    {0x017A, 0x017E, -1, 2},
    {0x0180, 0x0180, 195, 1},
    {0x0183, 0x0185, -1, 2},
    {0x0188, 0x0188, -1, 1},
    {0x018C, 0x018C, -1, 1},
    {0x0192, 0x0192, -1, 1},
    {0x0195, 0x0195, 97, 1},
    {0x0199, 0x0199, -1, 1},
    {0x019A, 0x019A, 163, 1},
    {0x019E, 0x019E, 130, 1},
    {0x01A1, 0x01A5, -1, 2},
    {0x01A8, 0x01A8, -1, 1},
    {0x01AD, 0x01AD, -1, 1},
    {0x01B0, 0x01B0, -1, 1},
    {0x01B4, 0x01B6, -1, 2},
    {0x01B9, 0x01B9, -1, 1},
    {0x01BD, 0x01BD, -1, 1},
    {0x01BF, 0x01BF, 56, 1},
    {0x01C6, 0x01C6, -2, 1},
    {0x01C9, 0x01C9, -2, 1},
    {0x01CC, 0x01CC, -2, 1},
    {0x01CE, 0x01DC, -1, 2},
    {0x01DD, 0x01DD, -79, 1},
    {0x01DF, 0x01EF, -1, 2},
    {0x01F3, 0x01F3, -2, 1},
    {0x01F5, 0x01F5, -1, 1},
    {0x01F9, 0x021F, -1, 2},
    {0x0223, 0x0233, -1, 2},
    {0x023C, 0x023C, -1, 1},
    {0x023F, 0x0240, 10815, 1},
    {0x0242, 0x0242, -1, 1},
    {0x0247, 0x024F, -1, 2},
    {0x0371, 0x0373, -1, 2},
    {0x0377, 0x0377, -1, 1},
    {0x037B, 0x037D, 130, 1},
    {0x03AC, 0x03AC, -38, 1},
    {0x03AD, 0x03AF, -37, 1},
    {0x03B1, 0x03C1, -32, 1},
    {0x03C3, 0x03CB, -32, 1},
    {0x03CC, 0x03CC, -64, 1},
    {0x03CD, 0x03CE, -63, 1},
    {0x03D7, 0x03D7, -8, 1},
    {0x03D9, 0x03EF, -1, 2},
    {0x03F2, 0x03F2, 7, 1},
    {0x03F3, 0x03F3, -116, 1},
    {0x03F8, 0x03F8, -1, 1},
    {0x03FB, 0x03FB, -1, 1},
    {0x0430, 0x044F, -32, 1},
    {0x0450, 0x045F, -80, 1},
    {0x0461, 0x0481, -1, 2},
    {0x048B, 0x04BF, -1, 2},
    {0x04C2, 0x04CE, -1, 2},
    {0x04CF, 0x04CF, -15, 1},
    {0x04D1, 0x052F, -1, 2},
    {0x1E01, 0x1E95, -1, 2},
    {0x1EA1, 0x1EFF, -1, 2},
    {0xFF41, 0xFF5A, -32, 1},
};

const char* const kDevices[] = {"CON", "PRN", "AUX", "NUL", "CONIN$", "CONOUT$"};
const char* const kNumberedDevices[] = {"COM", "LPT"};

bool IsDigitOfDevice(KXCHAR c)
{
    // Windows also takes the superscript digits one to three as port numbers.
    return (c >= KXT('1') && c <= KXT('9')) || c == 0xB9 || c == 0xB2 || c == 0xB3;
}

// Whether p[0..n) is the device name in any case.
bool IsWord(const KXCHAR* p, int n, const char* pszWord)
{
    int i = 0;
    for (; i < n && pszWord[i]; ++i)
        if (FoldCase(p[i]) != KXCHAR(pszWord[i])) return false;
    return i == n && pszWord[i] == 0;
}

// Windows maps a device name to the device whatever extension follows it, and
// drops spaces before the extension: "nul", "Con.txt", "COM1 .log".
bool IsDeviceName(const KXCHAR* p, int n)
{
    int nBase = 0;
    while (nBase < n && p[nBase] != KXT('.')) ++nBase;
    while (nBase > 0 && p[nBase - 1] == KXT(' ')) --nBase;
    for (const char* pszDevice : kDevices)
        if (IsWord(p, nBase, pszDevice)) return true;
    for (const char* pszDevice : kNumberedDevices)
        if (nBase == 4 && IsWord(p, 3, pszDevice) && IsDigitOfDevice(p[3])) return true;
    return false;
}

bool IsReserved(KXCHAR c)
{
    for (const char* p = "<>:\"|?*/"; *p; ++p)
        if (c == KXCHAR(*p)) return true;
    return false;
}

}  // namespace

const char* NameRuleText(NameRule rule)
{
    switch (rule) {
    case NAME_OK: break;
    case NAME_EMPTY: return "empty name";
    case NAME_DOTS: return "name made only of dots and spaces";
    case NAME_RESERVED_CHAR: return "reserved character (< > : \" | ? * /)";
    case NAME_CONTROL_CHAR: return "control character";
    case NAME_TRAILING: return "ends in a dot or a space, which Windows drops";
    case NAME_DEVICE: return "device name (CON, PRN, AUX, NUL, COM1-9, LPT1-9)";
    case NAME_SEPARATOR: return "contains \\";
    case NAME_SET_ASIDE: return "name reserved for the files an installation keeps aside";
    }
    return "";
}

NameRule CheckName(const KXCHAR* p, int n)
{
    if (n <= 0) return NAME_EMPTY;
    bool bOnlyDots = true;
    for (int i = 0; i < n; ++i) {
        KXCHAR c = p[i];
        if (c < 0x20) return NAME_CONTROL_CHAR;
        if (IsReserved(c)) return NAME_RESERVED_CHAR;
        if (c == KXT('\\')) return NAME_SEPARATOR;
        if (c != KXT('.') && c != KXT(' ')) bOnlyDots = false;
    }
    if (bOnlyDots) return NAME_DOTS;
    if (p[n - 1] == KXT('.') || p[n - 1] == KXT(' ')) return NAME_TRAILING;
    if (IsDeviceName(p, n)) return NAME_DEVICE;
    if (IsSetAsideName(p, n)) return NAME_SET_ASIDE;
    return NAME_OK;
}

NameRule CheckEntryPath(const KxStringW& strRelativePath, const KxStringW& strFileName)
{
    KxStringW strJoined = strRelativePath;
    strJoined += strFileName;
    const KXCHAR* p = strJoined;
    int nLen = strJoined.GetLength();
    int nStart = 0;
    for (int i = 0; i <= nLen; ++i) {
        if (i < nLen && p[i] != KXT('\\')) continue;
        NameRule rule = CheckName(p + nStart, i - nStart);
        if (rule != NAME_OK) return rule;
        nStart = i + 1;
    }
    return NAME_OK;
}

bool IsSafeEntryPath(const KxStringW& strRelativePath, const KxStringW& strFileName)
{
    return CheckEntryPath(strRelativePath, strFileName) == NAME_OK;
}

NameRule CheckProductName(const KxStringW& strName)
{
    return CheckName(strName, strName.GetLength());
}

KXCHAR FoldCase(KXCHAR c)
{
    for (const CaseRun& run : kCaseRuns) {
        if (c < run.nFirst) break;
        if (c <= run.nLast && (c - run.nFirst) % run.nStep == 0) return KXCHAR(c + run.nDelta);
    }
    return c;
}

KxStringW FoldCase(const KxStringW& str)
{
    KxStringW strFolded;
    for (int i = 0; i < str.GetLength(); ++i) strFolded += FoldCase(str.GetAt(i));
    return strFolded;
}

const EntryPathSet::Item* EntryPathSet::Find(const std::set<Item>& items, const Key& key) const
{
    auto it = items.find(Item{key, 0});
    return it == items.end() ? nullptr : &*it;
}

bool EntryPathSet::Add(const KxStringW& strRelativePath, const KxStringW& strFileName, int* pnOther)
{
    KxStringW strPath = strRelativePath;
    strPath += strFileName;
    Key key;
    for (int i = 0; i < strPath.GetLength(); ++i) key.push_back(FoldCase(strPath.GetAt(i)));
    int nEntry = m_nAdded++;
    // The same file twice, or a file where an earlier entry made a folder.
    const Item* pOther = Find(m_files, key);
    if (!pOther) pOther = Find(m_folders, key);
    // Each folder on the way, where an earlier entry made a file.
    std::vector<Key> folders;
    for (size_t i = 0; !pOther && i < key.size(); ++i) {
        if (key[i] != KXT('\\')) continue;
        folders.push_back(Key(key.begin(), key.begin() + long(i)));
        pOther = Find(m_files, folders.back());
    }
    if (pOther) {
        if (pnOther) *pnOther = pOther->nEntry;
        return false;
    }
    m_files.insert(Item{key, nEntry});
    for (Key& folder : folders) m_folders.insert(Item{std::move(folder), nEntry});
    return true;
}
