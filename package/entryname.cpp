/*
 * Applies Windows' naming rules to entry names and finds entries that would become one file.
 * CheckName scans a name's units for forbidden characters first, then tests for only dots, a
 * trailing dot or space, device names and set-aside names, in that order, so the first broken rule
 * is the one reported. CheckEntryPath runs CheckName on every backslash-separated piece of the
 * joined path. EntryPathSet folds each path with FoldCase and keeps files and implied folders in
 * two sorted sets, so a clash is found by lookup.
 */
#include "entryname.h"

#include "setaside.h"

namespace {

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
    // FoldCase turns lowercase into uppercase, which is why the device words are written in
    // uppercase.
    for (; i < n && pszWord[i]; ++i)
        if (FoldCase(p[i]) != KXCHAR(pszWord[i])) return false;
    // The word must be used up exactly. "CONX" with n 4 stops at i 3, where the word ends, so i !=
    // n and it is no device.
    return i == n && pszWord[i] == 0;
}

// Windows maps a device name to the device whatever extension follows it, and
// drops spaces before the extension: "nul", "Con.txt", "COM1 .log".
bool IsDeviceName(const KXCHAR* p, int n)
{
    // The base runs to the first dot. For "COM1 .log" it stops at 5, and the space before the dot
    // brings it back to 4.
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
    // A backslash is left out here so that CheckName can report it as NAME_SEPARATOR.
    for (const char* p = "<>:\"|?*/"; *p; ++p)
        if (c == KXCHAR(*p)) return true;
    return false;
}

}  // namespace

// NAME_OK falls out of the switch and gets the empty string, as would a value outside the enum.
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
        // The character checks stop at the first offending unit, so "a<\b" reports
        // NAME_RESERVED_CHAR.
        if (c < 0x20) return NAME_CONTROL_CHAR;
        if (IsReserved(c)) return NAME_RESERVED_CHAR;
        if (c == KXT('\\')) return NAME_SEPARATOR;
        if (c != KXT('.') && c != KXT(' ')) bOnlyDots = false;
    }
    if (bOnlyDots) return NAME_DOTS;
    // The trailing test runs before the device test, so "CON." is reported as NAME_TRAILING.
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
    // i runs one past the end, so the piece after the last backslash is checked too. "dir\" ends
    // in an empty piece and gives NAME_EMPTY.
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

const EntryPathSet::Item* EntryPathSet::Find(const std::set<Item>& items, const Key& key) const
{
    // Items compare by key alone, so a probe with entry 0 finds the stored item whatever its
    // entry.
    auto it = items.find(Item{key, 0});
    return it == items.end() ? nullptr : &*it;
}

bool EntryPathSet::Add(const KxStringW& strRelativePath, const KxStringW& strFileName, int* pnOther)
{
    KxStringW strPath = strRelativePath;
    strPath += strFileName;
    Key key;
    // Folding each unit makes "Dir\a.txt" and "DIR\A.TXT" the same key.
    for (int i = 0; i < strPath.GetLength(); ++i) key.push_back(FoldCase(strPath.GetAt(i)));
    // Every call takes an index, refused ones too, so the indices stay in the order of Add.
    int nEntry = m_nAdded++;
    // The same file twice, or a file where an earlier entry made a folder.
    const Item* pOther = Find(m_files, key);
    if (!pOther) pOther = Find(m_folders, key);
    // Each folder on the way, where an earlier entry made a file.
    std::vector<Key> folders;
    // Each prefix that ends just before a backslash is a folder this path needs. For "a\b\c" these
    // are "a" and "a\b". The scan stops at the first clash.
    for (size_t i = 0; !pOther && i < key.size(); ++i) {
        if (key[i] != KXT('\\')) continue;
        folders.push_back(Key(key.begin(), key.begin() + long(i)));
        pOther = Find(m_files, folders.back());
    }
    if (pOther) {
        if (pnOther) *pnOther = pOther->nEntry;
        return false;
    }
    // Only a path that clashes with nothing is recorded, along with its folders. A folder already
    // present keeps its earlier entry, because set::insert leaves an equal key in place.
    m_files.insert(Item{key, nEntry});
    for (Key& folder : folders) m_folders.insert(Item{std::move(folder), nEntry});
    return true;
}
