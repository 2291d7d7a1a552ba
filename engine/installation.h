// The installation job: extracts the package into the installation folder on
// a worker thread, then makes the shortcuts and the uninstall entry, and
// reports progress and the outcome through IInstallSink.
#pragma once

#include "installreport.h"
#include "kxfile.h"
#include "kxproductmutex.h"
#include "kxstring.h"
#include "kxthreads.h"
#include "safefile.h"

class RollbackRecord;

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
    // Closes the thread's handle and releases the product's mutex; does not
    // wait: the owner waits for the run's end first (WaitUntilEnded).
    ~Installation();

    // The one start of an installation, for the dialog and "/S" alike. Refuses
    // while the product's main program runs or another installation or
    // removal of the product holds its mutex (kept from here to the job's
    // destruction), before anything is written; else takes strFolder through
    // the ANSI code page (SetInstallDir) and starts the worker, which reports
    // to pSink.
    enum BeginResult {
        BEGIN_STARTED,
        BEGIN_PRODUCT_RUNNING,
        BEGIN_IN_PROGRESS,
        BEGIN_NO_THREAD,  // no worker: no report will come
    };
    BeginResult Begin(const KxStringW& strFolder, IInstallSink* pSink);
    // Starts the worker alone, after SetInstallDir: for tools and tests that
    // install with no running check and no mutex. False when no thread started.
    bool Start(IInstallSink* pSink);
    // Waits for the end of the thread Begin or Start started (its handle).
    void WaitUntilEnded();

    // ANSI folder text; null returns 1 and changes nothing. Otherwise stores the
    // folder with a trailing "\", creates it, opens the log there, returns 0.
    // A junction or symbolic link at the folder or the log is kept for the
    // run to refuse.
    int SetInstallDir(const char* pszDir);

    // The package to read; the running executable file when never set.
    void SetPackagePath(const KXCHAR* pszPath);
    // The package as the installer holds it, open from its start-up
    // (INVALID_HANDLE_VALUE: it could not be held, and the run is refused).
    // Read through this handle only; it stays open after the run.
    void SetPackageHandle(HANDLE hPackage);
    // The 2 ms pause after each chunk paces the installer's progress strip;
    // only the command-line tool's benchmark mode turns it off.
    void SetPacing(bool bPacing);

    // Whether a started run's thread is still alive. The installer's window never
    // needs it (it outlives the run); tools and tests that destroy the job wait
    // for it to turn false first.
    bool IsRunning();

    int Run(_THREADPARAM* pParam) override;
    // The run: extraction, then on success the post-install steps and the
    // record's commit, else the record's undo; then the one final report.
    void UncompressAll(_THREADPARAM* pParam);

    KxFileEx m_fileLog;
    KxStringW m_strInstallDir;

private:
    KxStringW GetPackagePath() const;
    void Report(int nCode, const void* pData);
    // The files into the folder; INSTALL_COMPLETED or the failure's code and text.
    int Extract(_THREADPARAM* pParam, RollbackRecord& record, unsigned long long& ullBytes, KxStringW& strText);
    // Shortcuts and the uninstall entry: they fail silently, the files stay.
    void RegisterProduct(unsigned long long ullBytes);

    IInstallSink* m_pSink;
    HANDLE m_hThread;
    KxProductMutex m_productMutex;

    KxStringW m_strPackagePath;
    bool m_bHeldPackage;
    HANDLE m_hPackage;
    bool m_bPacing;
    KxSafeTree m_tree;        // the installation folder, held
    KxStringW m_strRefused;   // where SetInstallDir found a link
};
