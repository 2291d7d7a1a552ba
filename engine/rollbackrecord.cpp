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

bool IsMissing(DWORD nError)
{
    return nError == ERROR_FILE_NOT_FOUND || nError == ERROR_PATH_NOT_FOUND;
}

bool IsTaken(DWORD nError)
{
    return nError == ERROR_ALREADY_EXISTS || nError == ERROR_FILE_EXISTS;
}

void LogPath(KxFileEx& log, const KXCHAR* pszText, const KxStringW& strPath)
{
    KxStringW str(pszText);
    str += strPath;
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

}  // namespace

void RollbackRecord::Reserve(int nEntries)
{
    if (nEntries <= 0) return;
    m_kept.reserve(size_t(nEntries));
    m_created.reserve(size_t(nEntries));
}

int RollbackRecord::MakeFolder(const KxStringW& strFolder)
{
    return EnsureFolder(strFolder, this);
}

void RollbackRecord::OnFolderMade(const KXCHAR* path)
{
    m_folders.push_back(KxStringW(path));
}

bool RollbackRecord::SetAside(const KxStringW& strPath)
{
    DWORD nAttr = GetFileAttributesW(strPath);
    if (nAttr != INVALID_FILE_ATTRIBUTES && (nAttr & FILE_ATTRIBUTE_DIRECTORY)) return true;
    for (int nTry = 0; nTry < kSetAsideTries; ++nTry) {
        KxStringW strAside = SetAsideName(strPath, nTry);
        if (nAttr == INVALID_FILE_ATTRIBUTES) {
            // Nothing to keep; only what a killed run set aside goes.
            DeleteFileW(strAside);
            return true;
        }
        if (MoveFileExW(strPath, strAside, 0)) {
            m_kept.push_back({strPath, strAside});
            return true;
        }
        DWORD nError = GetLastError();
        if (IsMissing(nError)) return true;
        if (!IsTaken(nError)) return false;
        // A killed run's copy: gone, or still held and a new name is tried.
        if (DeleteFileW(strAside) && MoveFileExW(strPath, strAside, 0)) {
            m_kept.push_back({strPath, strAside});
            return true;
        }
    }
    SetLastError(ERROR_ALREADY_EXISTS);
    return false;
}

void RollbackRecord::AddCreated(const KxStringW& strPath)
{
    m_created.push_back(strPath);
}

void RollbackRecord::Undo(KxFileEx& log)
{
    bool bChanged = !m_created.empty() || !m_folders.empty() || !m_kept.empty();
    int nFailed = 0;
    int nFiles = 0;
    int nFolders = 0;
    for (const KxStringW& str : m_created) {
        if (DeleteFileW(str)) {
            ++nFiles;
            continue;
        }
        LogError(log, kStepFailedText, str, GetLastError());
        ++nFailed;
    }
    for (size_t i = m_folders.size(); i-- > 0;) {
        if (RemoveDirectoryW(m_folders[i])) {
            ++nFolders;
            continue;
        }
        LogError(log, kStepFailedText, m_folders[i], GetLastError());
        ++nFailed;
    }
    if (nFiles > 0 || nFolders > 0) {
        KxStringW strCount;
        strCount.AppendInt(nFiles);
        strCount += KXT(" 个文件, ");
        strCount.AppendInt(nFolders);
        strCount += KXT(" 个文件夹");
        LogPath(log, kRemovedText, strCount);
    }
    for (const Kept& k : m_kept) {
        if (MoveFileExW(k.strAside, k.strPath, MOVEFILE_REPLACE_EXISTING)) {
            LogPath(log, kRestoredText, k.strPath);
            continue;
        }
        LogError(log, kStepFailedText, k.strPath, GetLastError());
        ++nFailed;
    }
    if (nFailed > 0) {
        KxStringW str(kIncompleteText);
        str.AppendInt(nFailed);
        WriteLogLine(log, KxStringA(str.GetString()));
    } else if (bChanged) {
        WriteLogLine(log, KxStringA(kDoneText));
    }
    Clear();
}

void RollbackRecord::Commit(KxFileEx& log)
{
    for (const Kept& k : m_kept) {
        if (DeleteFileW(k.strAside)) continue;
        DWORD nError = GetLastError();
        if (MoveFileExW(k.strAside, nullptr, MOVEFILE_DELAY_UNTIL_REBOOT))
            LogPath(log, kAtRestartText, k.strAside);
        else
            LogError(log, kNotDeletedText, k.strAside, nError);
    }
    Clear();
}

void RollbackRecord::Clear()
{
    m_kept.clear();
    m_created.clear();
    m_folders.clear();
}
