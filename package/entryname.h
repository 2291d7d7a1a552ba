// The rules for the names a package may carry: what Windows can create as a
// plain file or folder inside the installation folder, and when two paths
// name the same file there. kxpack refuses what breaks them before it
// writes, the job before it creates anything, the uninstaller before it
// removes anything.
#pragma once

#include "foldcase.h"
#include "kxstring.h"

#include <set>
#include <vector>

enum NameRule {
    NAME_OK,
    NAME_EMPTY,           // nothing between two "\", or a leading "\"
    NAME_DOTS,            // only dots and spaces: the folder itself or its parent
    NAME_RESERVED_CHAR,   // one of < > : " | ? * / (":" also names a stream or a drive)
    NAME_CONTROL_CHAR,    // a character below U+0020
    NAME_TRAILING,        // ends in "." or " ", which Windows drops
    NAME_DEVICE,          // CON, PRN, AUX, NUL, COM1-9, LPT1-9, CONIN$, CONOUT$, any case or extension
    NAME_SEPARATOR,       // "\" in a name that must be one name (the product's)
    NAME_SET_ASIDE,       // the job's own name for a file it keeps aside (setaside.h)
};

// What the rule refuses, in a few English words, for kxpack's messages.
const char* NameRuleText(NameRule rule);

// One file or folder name (n units at p, no "\" expected in it).
NameRule CheckName(const KXCHAR* p, int n);

// relativepath + filename as the job joins them: every "\"-separated name in
// it checked, so a leading "\", "\\" or a trailing "\" is NAME_EMPTY.
NameRule CheckEntryPath(const KxStringW& strRelativePath, const KxStringW& strFileName);
bool IsSafeEntryPath(const KxStringW& strRelativePath, const KxStringW& strFileName);

// The product's name names a Start Menu folder, shortcut files and a key
// under ...\Uninstall\: one non-empty name by the rules above, "\" included.
NameRule CheckProductName(const KxStringW& strName);

// The paths of a package's entries, to find two that would be one file on
// Windows: equal ignoring case, or a file where another entry needs a folder.
class EntryPathSet {
public:
    // Adds relativepath + filename; false when it clashes with an entry added
    // before, whose index (the order of Add, from 0) *pnOther receives.
    bool Add(const KxStringW& strRelativePath, const KxStringW& strFileName, int* pnOther);

private:
    typedef std::vector<KXCHAR> Key;
    struct Item {
        Key key;
        int nEntry;
        bool operator<(const Item& o) const { return key < o.key; }
    };
    const Item* Find(const std::set<Item>& items, const Key& key) const;

    std::set<Item> m_files;    // folded full paths
    std::set<Item> m_folders;  // folded folder paths, each without its final "\"
    int m_nAdded = 0;
};
