// What one run of the installation job changed in the installation folder:
// the files it moved aside, the files it created and the folders it made, so
// that a failed run leaves the folder as it found it. Held in memory; one
// kept and one created path per entry at most.
#pragma once

#include "kxfile.h"
#include "kxstring.h"
#include "safefile.h"

#include <vector>

// Every step goes through the tree of the installation folder, so none of
// them follows a junction or symbolic link: SAFE_LINK names it in LinkPath.
class RollbackRecord final : private ISafeFolderMade {
public:
    explicit RollbackRecord(KxSafeTree& tree) : m_tree(tree) {}

    void Reserve(int nEntries);

    // The folder strRel below D ("" or names each ending with "\"), its
    // missing folders made and recorded; nFolder is -1 when it failed.
    KxSafeResult MakeFolder(const KxStringW& strRel, int& nFolder);
    // Frees the name for writing: an existing file is renamed aside in its
    // folder and recorded; a set-aside copy a killed run left there goes.
    // A folder standing there is left for the create to refuse. SAFE_FAILED,
    // with GetLastError, when the file could not be moved.
    KxSafeResult SetAside(int nFolder, const KxStringW& strName);
    // Creates the file for writing and records it.
    KxSafeResult Create(int nFolder, const KxStringW& strName, KxFileEx& file);
    const KxStringW& LinkPath() const { return m_tree.LinkPath(); }

    // The run failed: removes the created files, then the made folders deepest
    // first, then moves every kept file back. Each step that fails is logged
    // and skipped. Nothing is logged when the run changed nothing.
    void Undo(KxFileEx& log);
    // The run succeeded: deletes the kept files. One that cannot be deleted (a
    // loaded program) is left for the next restart and logged.
    void Commit(KxFileEx& log);

private:
    struct Kept {
        int nFolder;
        KxStringW strName;
        KxStringW strAside;
    };
    struct Created {
        int nFolder;
        KxStringW strName;
    };

    void OnFolderMade(int nFolder) override;
    KxStringW PathOf(int nFolder, const KxStringW& strName) const;
    void Clear();

    KxSafeTree& m_tree;
    std::vector<Kept> m_kept;
    std::vector<Created> m_created;
    std::vector<int> m_folders;  // outermost first
};
