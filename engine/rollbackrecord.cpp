/*
 * Records what an installation changes in its folder tree, so the change can be undone or kept. It
 * records three things: folders the tree reports as made through OnFolderMade, files created new,
 * and existing files renamed aside before being replaced. Undo deletes the created files, removes
 * the made folders newest first, renames set-aside files back, and logs each failure along with a
 * summary. Commit deletes the set-aside copies and falls back to deletion at restart. Both end
 * with Clear, which empties all three lists; every file operation goes through m_tree and its
 * SAFE_* results.
 */
#include "rollbackrecord.h"

#include "installlog.h"
#include "setaside.h"

namespace {

// A set-aside name still held (a loaded file a finished run could not
// delete) moves the next one to a numbered name; a few are enough.
const int kSetAsideTries = 10;

const KXCHAR kRemovedText[] = KXT("回滚:已删除 ");
const KXCHAR kRestoredText[] = KXT("回滚:已还原 ");
const KXCHAR kStepFailedText[] = KXT("回滚失败:");
const KXCHAR kDoneText[] = KXT("回滚完成,安装目录已恢复原状");
const KXCHAR kIncompleteText[] = KXT("回滚未完成,失败的步骤数:");
const KXCHAR kAtRestartText[] = KXT("旧文件将在重启后删除:");
const KXCHAR kNotDeletedText[] = KXT("旧文件无法删除:");

// Errors that mean the set-aside name is already in use.
bool IsTaken(DWORD nError)
{
    return nError == ERROR_ALREADY_EXISTS || nError == ERROR_FILE_EXISTS;
}

void LogPath(KxFileEx& log, const KXCHAR* pszText, const KxStringW& strPath)
{
    KxStringW str(pszText);
    str += strPath;
    // Converted to ANSI text, since WriteLogLine takes narrow text.
    WriteLogLine(log, KxStringA(str.GetString()));
}

void LogError(KxFileEx& log, const KXCHAR* pszText, const KxStringW& strPath, DWORD nError)
{
    KxStringW str(pszText);
    str += strPath;
    str += KXT("  errcode=");
    str.AppendInt(int(nError));
    WriteLogLine(log, KxStringA(str.GetString()));
}

// A step of the rollback that failed: a link found on its way, a folder
// where a file was (denied, as deleting it would be), or the system's error.
void LogStepFailed(KxFileEx& log, KxSafeResult r, const KxStringW& strPath)
{
    if (r == SAFE_LINK)
        LogPath(log, kStepFailedText, LinkRefusedLine(strPath));
    else
        LogError(log, kStepFailedText, strPath, r == SAFE_FOLDER ? DWORD(ERROR_ACCESS_DENIED) : GetLastError());
}

}  // namespace

void RollbackRecord::Reserve(int nEntries)
{
    // A count of zero or less reserves nothing.
    if (nEntries <= 0) return;
    // Only the two file lists are reserved; the folder list grows as needed.
    m_kept.reserve(size_t(nEntries));
    m_created.reserve(size_t(nEntries));
}

KxSafeResult RollbackRecord::MakeFolder(const KxStringW& strRel, int& nFolder)
{
    // Passing this lets the tree report each folder it creates, so only those folders are recorded
    // for Undo.
    return m_tree.Folder(strRel, this, nFolder);
}

void RollbackRecord::OnFolderMade(int nFolder)
{
    // Kept in creation order; Undo walks the list backwards, so a child folder is removed before
    // its parent.
    m_folders.push_back(nFolder);
}

KxStringW RollbackRecord::PathOf(int nFolder, const KxStringW& strName) const
{
    KxStringW str = m_tree.PathOf(nFolder);
    str += strName;
    return str;
}

KxSafeResult RollbackRecord::SetAside(int nFolder, const KxStringW& strName)
{
    // Each try uses the name SetAsideName derives from the try number, starting with try 0.
    for (int nTry = 0; nTry < kSetAsideTries; ++nTry) {
        KxStringW strAside = SetAsideName(strName, nTry);
        KxSafeResult r = m_tree.Rename(nFolder, strName, strAside, false);
        if (r == SAFE_OK) {
            m_kept.push_back({nFolder, strName, strAside});
            return SAFE_OK;
        }
        // A folder at that name is neither set aside nor recorded, and this still counts as
        // success.
        if (r == SAFE_FOLDER) return SAFE_OK;
        // Nothing to keep; only what a killed run set aside goes.
        if (r == SAFE_MISSING) return m_tree.Delete(nFolder, strAside) == SAFE_LINK ? SAFE_LINK : SAFE_OK;
        // Any failure other than a name clash is returned unchanged.
        if (r != SAFE_FAILED || !IsTaken(GetLastError())) return r;
        // A killed run's copy: gone, or still held and a new name is tried.
        r = m_tree.Delete(nFolder, strAside);
        if (r == SAFE_LINK) return r;
        // Once the stale copy is gone, the same name is tried again. If the delete or the retry
        // fails, the loop moves on to the next numbered name.
        if (r == SAFE_OK && m_tree.Rename(nFolder, strName, strAside, false) == SAFE_OK) {
            m_kept.push_back({nFolder, strName, strAside});
            return SAFE_OK;
        }
    }
    // All ten names were taken. This is reported as a clash, so the caller's error code still says
    // why.
    SetLastError(ERROR_ALREADY_EXISTS);
    return SAFE_FAILED;
}

KxSafeResult RollbackRecord::Create(int nFolder, const KxStringW& strName, KxFileEx& file)
{
    KxSafeResult r = m_tree.CreateNew(nFolder, strName, file);
    // Recorded only on success, so a file whose creation failed is never deleted by Undo.
    if (r == SAFE_OK) m_created.push_back({nFolder, strName});
    return r;
}

void RollbackRecord::Undo(KxFileEx& log)
{
    // Taken before anything is undone, so the completion line is written only when there was
    // something to undo.
    bool bChanged = !m_created.empty() || !m_folders.empty() || !m_kept.empty();
    int nFailed = 0;
    int nFiles = 0;
    int nFolders = 0;
    // Files go before folders, because a made folder still holding a created file could not be
    // removed.
    for (const Created& c : m_created) {
        KxSafeResult r = m_tree.Delete(c.nFolder, c.strName);
        if (r == SAFE_OK) {
            ++nFiles;
            continue;
        }
        LogStepFailed(log, r, PathOf(c.nFolder, c.strName));
        ++nFailed;
    }
    for (size_t i = m_folders.size(); i-- > 0;) {
        KxSafeResult r = m_tree.RemoveFolder(m_folders[i]);
        if (r == SAFE_OK) {
            ++nFolders;
            continue;
        }
        LogStepFailed(log, r, m_tree.PathOf(m_folders[i]));
        ++nFailed;
    }
    // One summary line, such as 3 files and 1 folder, instead of a line per deleted item.
    if (nFiles > 0 || nFolders > 0) {
        KxStringW strCount;
        strCount.AppendInt(nFiles);
        strCount += KXT(" 个文件, ");
        strCount.AppendInt(nFolders);
        strCount += KXT(" 个文件夹");
        LogPath(log, kRemovedText, strCount);
    }
    for (const Kept& k : m_kept) {
        // Gives each replaced file its original name back; each success is logged by path.
        KxSafeResult r = m_tree.Rename(k.nFolder, k.strAside, k.strName, true);
        if (r == SAFE_OK) {
            LogPath(log, kRestoredText, PathOf(k.nFolder, k.strName));
            continue;
        }
        LogStepFailed(log, r, PathOf(k.nFolder, k.strName));
        ++nFailed;
    }
    // Any failed step writes the count line and suppresses the completion line.
    if (nFailed > 0) {
        KxStringW str(kIncompleteText);
        str.AppendInt(nFailed);
        WriteLogLine(log, KxStringA(str.GetString()));
    } else if (bChanged) {
        WriteLogLine(log, KxStringA(kDoneText));
    }
    // Cleared on every path, so a later Undo or Commit finds nothing to act on.
    Clear();
}

void RollbackRecord::Commit(KxFileEx& log)
{
    for (const Kept& k : m_kept) {
        // Once the run is kept, the set-aside copies are no longer needed.
        KxSafeResult r = m_tree.Delete(k.nFolder, k.strAside);
        if (r == SAFE_OK) continue;
        KxStringW strAside = PathOf(k.nFolder, k.strAside);
        // Read right after the failed delete, before MoveFileExW can change it.
        DWORD nError = GetLastError();
        if (r == SAFE_LINK)
            LogPath(log, kNotDeletedText, LinkRefusedLine(strAside));
        else if (MoveFileExW(strAside, nullptr, MOVEFILE_DELAY_UNTIL_REBOOT))
            LogPath(log, kAtRestartText, strAside);
        else
            LogError(log, kNotDeletedText, strAside, nError);
    }
    Clear();
}

void RollbackRecord::Clear()
{
    m_kept.clear();
    m_created.clear();
    m_folders.clear();
}
