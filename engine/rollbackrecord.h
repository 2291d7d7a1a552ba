// What one run of the installation job changed in the installation folder:
// the files it moved aside, the files it created and the folders it made, so
// that a failed run leaves the folder as it found it. Held in memory; one
// kept and one created path per entry at most.
#pragma once

#include "kxfile.h"
#include "kxstring.h"

#include <vector>

class RollbackRecord final : private IFolderMade {
public:
    void Reserve(int nEntries);

    // Makes the missing folders of a file's folder, recording each; 0 when
    // one could not be made.
    int MakeFolder(const KxStringW& strFolder);
    // Frees strPath for writing: an existing file is renamed aside in its
    // folder and recorded; a set-aside copy a killed run left there goes.
    // A folder standing there is left for the open to refuse. False, with
    // GetLastError, when the file could not be moved.
    bool SetAside(const KxStringW& strPath);
    void AddCreated(const KxStringW& strPath);

    // The run failed: removes the created files, then the made folders deepest
    // first, then moves every kept file back. Each step that fails is logged
    // and skipped. Nothing is logged when the run changed nothing.
    void Undo(KxFileEx& log);
    // The run succeeded: deletes the kept files. One that cannot be deleted (a
    // loaded program) is left for the next restart and logged.
    void Commit(KxFileEx& log);

private:
    struct Kept {
        KxStringW strPath;
        KxStringW strAside;
    };

    void OnFolderMade(const KXCHAR* path) override;
    void Clear();

    std::vector<Kept> m_kept;
    std::vector<KxStringW> m_created;
    std::vector<KxStringW> m_folders;  // outermost first
};
