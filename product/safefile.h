// What the installer's job and the uninstaller write, rename and delete in
// an installation folder D, reached without following any junction, symbolic
// link or mount point.
//
// D and each folder below it are opened as themselves, checked and held
// while the tree lives; a child is always opened relative to its held
// folder, checked, and renamed or deleted through what was checked, so that
// no swap between the check and the act can redirect it. Windows: handles
// opened with FILE_OPEN_REPARSE_POINT, checked for the reparse attribute and
// for being the object that was named (Wine opens a Unix symbolic link as
// its target: only the name behind the handle tells). Linux, where kxpack
// install runs the job: descriptors, O_NOFOLLOW, and openat, mkdirat,
// renameat and unlinkat from the folder's descriptor.
#pragma once

#include "kxfile.h"
#include "kxstring.h"

#include <map>
#include <memory>
#include <vector>

enum KxSafeResult {
    SAFE_OK,
    SAFE_LINK,     // a junction, symbolic link or mount point stands there: refused
    SAFE_MISSING,  // nothing stands there
    SAFE_FOLDER,   // a folder stands where a file was meant
    SAFE_FAILED,   // GetLastError tells why
};

// Told of each folder KxSafeTree::Folder makes below D, outermost first.
class ISafeFolderMade {
public:
    virtual void OnFolderMade(int nFolder) = 0;

protected:
    ~ISafeFolderMade() {}
};

class KxSafeTree {
public:
    KxSafeTree();
    ~KxSafeTree();
    KxSafeTree(const KxSafeTree&) = delete;
    KxSafeTree& operator=(const KxSafeTree&) = delete;

    // Opens D, an absolute "\"-separated path ending with "\" (folders above
    // D may be links: the user's profile often is). With bMake a missing D is
    // made, with the folders above it; those the installer makes let only
    // administrators and SYSTEM write, outside Program Files as inside.
    KxSafeResult OpenRoot(const KxStringW& strRoot, bool bMake);
    bool IsOpen() const { return !m_folders.empty(); }
    const KxStringW& Root() const { return m_strRoot; }
    // The folder strRel below D ("" is D itself, otherwise names each ending
    // with "\"), opened along its chain; with pMade, missing ones are made and
    // reported. nFolder receives its number for the calls below. D is opened
    // (bMake when pMade) first when it is not yet.
    KxSafeResult Folder(const KxStringW& strRel, ISafeFolderMade* pMade, int& nFolder);
    // The full path of a folder, ending with "\".
    const KxStringW& PathOf(int nFolder) const;
    // Where the last SAFE_LINK stands: the folder (ending with "\") or file.
    const KxStringW& LinkPath() const { return m_strLink; }

    // A new file for writing: fails when anything stands at the name (a
    // folder as ERROR_ACCESS_DENIED, as a replacing create would).
    KxSafeResult CreateNew(int nFolder, const KxStringW& strName, KxFileEx& file);
    // The log: an existing file opened for writing, else a new one.
    KxSafeResult OpenForWriting(int nFolder, const KxStringW& strName, KxFileEx& file);
    // Renames a file within its folder. Without bReplace, a file standing at
    // strTo makes it fail with ERROR_ALREADY_EXISTS.
    KxSafeResult Rename(int nFolder, const KxStringW& strFrom, const KxStringW& strTo, bool bReplace);
    // Deletes a file, read-only or not.
    KxSafeResult Delete(int nFolder, const KxStringW& strName);
    // Removes an empty folder below D (ERROR_DIR_NOT_EMPTY otherwise); its
    // number stays taken but it is no longer held.
    KxSafeResult RemoveFolder(int nFolder);

private:
    struct Held;
    struct Before {
        bool operator()(const KxStringW& a, const KxStringW& b) const { return KxStrCmp(a, b) < 0; }
    };

    KxSafeResult Refuse(const KxStringW& strPath);
    KxSafeResult OpenChild(int nParent, const KxStringW& strName, const KxStringW& strRel, bool bMake, int& nFolder);

    KxStringW m_strRoot;
    KxStringW m_strLink;
    std::vector<std::unique_ptr<Held>> m_folders;  // 0 is D
    std::map<KxStringW, int, Before> m_index;  // held folders by strRel
};
