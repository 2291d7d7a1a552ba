/*
 * Writes the administrator's log through one handle that is opened for appending only. Open checks
 * that the handle is a disk file and not a folder, and Start and End frame the run. Line stamps
 * each text with the local time, and Append converts it to UTF-8 and writes it in one WriteFile
 * call. Every write is skipped while no file is open.
 */
#include "kxadminlog.h"

#include "kxlogtime.h"

#include <vector>

KxAdminLog::~KxAdminLog()
{
    if (IsOpen()) CloseHandle(m_hFile);
}

bool KxAdminLog::Open(const KXCHAR* pszPath)
{
    // A second Open is refused, so the first handle is never replaced or leaked.
    if (IsOpen() || !pszPath || !*pszPath) return false;
    // FILE_APPEND_DATA without FILE_WRITE_DATA: every write lands at the
    // file's end, whole, and what the file held before cannot be
    // overwritten; so other runs may append to the same log meanwhile.
    HANDLE h = CreateFileW(pszPath, FILE_APPEND_DATA | SYNCHRONIZE, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_ALWAYS,
                           FILE_ATTRIBUTE_NORMAL, nullptr);
    if (h == INVALID_HANDLE_VALUE) return false;
    BY_HANDLE_FILE_INFORMATION info;
    // GetFileType rules out pipes and devices, and the directory attribute rules out a folder.
    if (GetFileType(h) != FILE_TYPE_DISK || !GetFileInformationByHandle(h, &info) ||
        (info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)) {
        CloseHandle(h);
        return false;
    }
    m_hFile = h;
    return true;
}

void KxAdminLog::Start(const KXCHAR* pszProgram, const KXCHAR* pszCommandLine, const KXCHAR* pszProductVersion)
{
    KxStringW str(L"command line: ");
    str += pszCommandLine;
    Line(str);
    str = pszProgram;
    str += L" " KX_PROGRAM_VERSION;
    Line(str);
    str = L"product version: ";
    // A null or empty version is logged as "none".
    str += pszProductVersion && *pszProductVersion ? pszProductVersion : L"none";
    Line(str);
}

void KxAdminLog::End(int nExitCode)
{
    KxStringW str(L"exit code: ");
    str.AppendInt(nExitCode);
    Line(str);
}

void KxAdminLog::Line(const KXCHAR* pszText)
{
    if (!IsOpen()) return;
    SYSTEMTIME st;
    GetLocalTime(&st);
    char szTime[32];
    FormatLogTime(st, szTime, sizeof(szTime));
    KxStringW str(szTime);
    str += pszText;
    str += L"\r\n";
    Append(str);
}

void KxAdminLog::AppendAnsi(const char* pszText)
{
    if (IsOpen() && pszText && *pszText) Append(KxStringW(pszText));
}

void KxAdminLog::Append(const KxStringW& str)
{
    // The first call only measures the UTF-8 bytes; zero means there is nothing to write or the
    // conversion failed.
    int nBytes = WideCharToMultiByte(CP_UTF8, 0, str, str.GetLength(), nullptr, 0, nullptr, nullptr);
    if (nBytes <= 0) return;
    std::vector<char> utf8(static_cast<size_t>(nBytes));
    WideCharToMultiByte(CP_UTF8, 0, str, str.GetLength(), utf8.data(), nBytes, nullptr, nullptr);
    DWORD nWritten = 0;
    WriteFile(m_hFile, utf8.data(), DWORD(nBytes), &nWritten, nullptr);
}
