// The log an administrator asks for with /LOG=PATH, in the installer and the
// uninstaller: UTF-8 lines appended to that file. The programs run elevated
// and the path is the administrator's choice, so the file is opened once, at
// start, for appending only, and every line goes through that one handle:
// nothing is opened again by its path while the program runs.
#pragma once

#include "kxstring.h"

class KxAdminLog {
public:
    KxAdminLog() = default;
    ~KxAdminLog();
    KxAdminLog(const KxAdminLog&) = delete;
    KxAdminLog& operator=(const KxAdminLog&) = delete;

    // Opens the file at an absolute path for appending, creating it when
    // missing; others may read it, and append to it, meanwhile. False when it cannot be written
    // or is no plain file (a folder, a device, a pipe): the program then
    // refuses its command line before doing anything.
    bool Open(const KXCHAR* pszPath);
    bool IsOpen() const { return m_hFile != INVALID_HANDLE_VALUE; }

    // The run's first lines: the command line, the program with its own
    // version (this build of kxsetup) and the version of the product it
    // installs or removes (empty: none known).
    void Start(const KXCHAR* pszProgram, const KXCHAR* pszCommandLine, const KXCHAR* pszProductVersion);
    // The run's last line: its exit code.
    void End(int nExitCode);

    // Timestamp, text and CR LF as one UTF-8 write; nothing when not open.
    void Line(const KXCHAR* pszText);
    // Text in the ANSI code page as the installation log holds it (its own
    // timestamps and line ends included), converted to UTF-8.
    void AppendAnsi(const char* pszText);

private:
    void Append(const KxStringW& str);

    HANDLE m_hFile = INVALID_HANDLE_VALUE;
};
