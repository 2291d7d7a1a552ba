// The installation job: extracts the package into the installation folder on
// a worker thread, then makes the shortcuts and the uninstall entry, and
// reports progress and the outcome through IInstallSink.
#pragma once

#include "kxfile.h"
#include "kxstring.h"
#include "kxthreads.h"

// Report codes, the first argument of OnInstallMsg. A run sends any number of
// INSTALL_PROGRESS reports and then exactly one other, which ends it.
enum {
    INSTALL_COMPLETED = 0,           // null
    INSTALL_EXCEPTION = 60000,       // null
    INSTALL_OPEN_FAILED = 60002,     // wide full path of the output file
    INSTALL_BAD_LENGTH = 60052,      // "fileinfo.ini" or the entry's filename
    INSTALL_INFLATE_FAILED = 60103,  // filename
    INSTALL_READ_FAILED = 60104,     // filename
    INSTALL_WRITE_FAILED = 60105,    // wide full path of the output file
    INSTALL_PATH_FAILED = 62001,     // wide folder path ending with "\"
    INSTALL_PROGRESS = 62002,        // tagPROGRESSINFO
};

#define PROGRESS_TOTAL_MARK (-999)
#define MANIFEST_NAME       KXT("fileinfo.ini")

// Data of INSTALL_PROGRESS. The first report of a run carries the total of
// all files and the mark; every later one a file's length, the bytes just
// written and its name. Valid only during the OnInstallMsg call.
struct tagPROGRESSINFO {
    int* pnTotal;
    int* pnAmount;
    const KXCHAR* pszFileName;
};

class IInstallSink {
public:
    // Called on the job's thread; the return value is ignored.
    virtual int OnInstallMsg(int nCode, const void* pData) = 0;

protected:
    ~IInstallSink() {}
};

class Installation final : public KxThreads {
public:
    Installation();
    ~Installation();

    // ANSI folder text; null returns 1 and changes nothing. Otherwise stores the
    // folder with a trailing "\", creates it, opens the log there, returns 0.
    int SetInstallDir(const char* pszDir);

    // The package to read; the running executable file when never set.
    void SetPackagePath(const KXCHAR* pszPath);
    // The 2 ms pause after each chunk paces the installer's progress strip;
    // only the command-line tool's benchmark mode turns it off.
    void SetPacing(bool bPacing);

    // Whether a started run's thread is still alive. The installer's window never
    // needs it (it outlives the run); tools and tests that destroy the job wait
    // for it to turn false first.
    bool IsRunning();

    int Run(_THREADPARAM* pParam) override;
    void UncompressAll(_THREADPARAM* pParam);

    KxFileEx m_fileLog;
    KxStringW m_strInstallDir;
    IInstallSink* m_pSink;

private:
    KxStringW GetPackagePath() const;
    void Report(int nCode, const void* pData);

    KxStringW m_strPackagePath;
    bool m_bPacing;

    friend class Extraction;
};
