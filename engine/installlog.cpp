/*
 * Keeps the installer's message table and writes the installation log. Every log text goes to an
 * optional mirror and, when the log file is open, to that file as well. OpenInstallLog opens the
 * file in the tree's folder and moves to its end, so a new run appends to the old log.
 * WriteLogLine adds a local timestamp and CR LF, while WriteLogRaw passes the text on unchanged.
 * Both writers read the mirror pointer that SetInstallLogMirror sets.
 */
#include "installlog.h"

#include <stdio.h>
#include <string.h>

int g_nLanguage = 0;

namespace {

// Shared by WriteLogLine and WriteLogRaw; when it is null, only the file is written.
IInstallLogMirror* g_pMirror = nullptr;

struct LangRow {
    int nId;
    // Indexed by language (0, 1 or 2), which GetLangText range-checks before indexing.
    const KXCHAR* pszText[3];
};

// Only the rows the installer uses; every other id reads as empty.
const LangRow kRows[] = {
    {MSG_UNINSTALL, {KXT("卸载"), KXT("移除"), KXT("uninstall")}},
    {MSG_PATH_FAILED, {KXT("路径创建失败"), KXT("路徑新建失敗"), KXT("Path creation failure")}},
    {MSG_OPEN_FAILED, {KXT("文件打开失败"), KXT("檔案開啟失敗"), KXT("File open failure")}},
    {MSG_READ_FAILED, {KXT("文件读取失败"), KXT("檔案讀取失敗"), KXT("File read failure")}},
    {MSG_INFLATE_FAILED,
     {KXT("文件解压失败"), KXT("檔案解壓失敗"), KXT("Failure of file decompression")}},
};

// Nothing is written through a junction or symbolic link in the folder; the
// message table has no such row.
const KXCHAR kLinkRefusedText[] = KXT("路径是联接点或符号链接,已拒绝:");

// By RegistrationStep; the message table has no such rows either.
const KXCHAR* const kRegistrationFailedTexts[] = {KXT("开始菜单快捷方式创建失败"), KXT("桌面快捷方式创建失败"),
                                                  KXT("卸载信息写入失败")};

}  // namespace

const KXCHAR* GetLangText(int nLanguage, int nId)
{
    // The language is checked before the row's array is indexed. Language 3 or -1 skips the
    // search, and so does an id such as 57 that has no row; both give the empty text.
    if (nLanguage >= 0 && nLanguage < 3)
        for (const LangRow& row : kRows)
            if (row.nId == nId) return row.pszText[nLanguage];
    return KXT("");
}

KxSafeResult OpenInstallLog(KxFileEx& log, KxSafeTree& tree)
{
    if (!tree.IsOpen()) return SAFE_FAILED;
    KxSafeResult r = tree.OpenForWriting(0, KxStringW(INSTALL_LOG_NAME), log);
    // The file is moved to its end only on success, so later writes append to an existing log
    // instead of overwriting its start.
    if (r == SAFE_OK) SetFilePointer(log.GetHandle(), 0, nullptr, FILE_END);
    return r;
}

KxStringW LinkRefusedLine(const KxStringW& strPath)
{
    KxStringW str(kLinkRefusedText);
    str += strPath;
    return str;
}

const KXCHAR* RegistrationFailedText(RegistrationStep step)
{
    return kRegistrationFailedTexts[step];
}

void SetInstallLogMirror(IInstallLogMirror* pMirror)
{
    g_pMirror = pMirror;
}

void WriteLogLine(KxFileEx& log, const char* pszText)
{
    // With neither a file nor a mirror, the clock read and the formatting are skipped.
    if (log.GetHandle() == INVALID_HANDLE_VALUE && !g_pMirror) return;
    SYSTEMTIME st;
    GetLocalTime(&st);
    char szTime[32];
    FormatLogTime(st, szTime, sizeof(szTime));
    KxStringA strLine(szTime);
    strLine += pszText;
    strLine += "\r\n";
    // The mirror gets exactly the timestamped line the file gets, even when the file is closed.
    if (g_pMirror) g_pMirror->OnLogText(strLine);
    if (log.GetHandle() != INVALID_HANDLE_VALUE) log.Write(strLine.GetString(), strLine.GetLength());
}

void WriteLogRaw(KxFileEx& log, const char* pszText)
{
    if (g_pMirror) g_pMirror->OnLogText(pszText);
    // Nothing is added to the text; its length comes from strlen, so it must be NUL-terminated.
    if (log.GetHandle() != INVALID_HANDLE_VALUE) log.Write(pszText, int(strlen(pszText)));
}
