/*
 * Runs one installation job. Begin refuses while the product runs or its mutex is held elsewhere,
 * and SetInstallDir opens the folder tree and the log. Start launches the worker, whose Run calls
 * UncompressAll. UncompressAll builds a RollbackRecord over the held tree, and Extract fills an
 * Extraction from the job's settings and walks the entries. On success the job registers the
 * product and commits the record; otherwise it undoes the record. Last comes one report of the
 * outcome code.
 */
#include "installation.h"

#include "extraction.h"
#include "installlog.h"
#include "modulepath.h"
#include "productname.h"
#include "productrunning.h"
#include "registration.h"
#include "rollbackrecord.h"

Installation::Installation() : m_pSink(nullptr),
                               m_hThread(nullptr),
                               m_bHeldPackage(false),
                               m_hPackage(INVALID_HANDLE_VALUE),
                               m_bPacing(true)
{
}

Installation::~Installation()
{
    // KxFileEx closes an open log itself, KxProductMutex its mutex.
    if (m_hThread) CloseHandle(m_hThread);
}

Installation::BeginResult Installation::Begin(const KxStringW& strFolder, IInstallSink* pSink)
{
    if (IsProductRunning()) return BEGIN_PRODUCT_RUNNING;
    // A system that gives no mutex at all does not stop the installation.
    if (m_productMutex.Claim(ProductNameW()) == KxProductMutex::HELD_ELSEWHERE) return BEGIN_IN_PROGRESS;
    // SetInstallDir takes char text, so the wide folder is converted before it is stored.
    KxStringA strFolderAnsi(strFolder.GetString());
    SetInstallDir(strFolderAnsi.GetString());
    return Start(pSink) ? BEGIN_STARTED : BEGIN_NO_THREAD;
}

bool Installation::Start(IInstallSink* pSink)
{
    m_pSink = pSink;
    // A run again on the same job: the earlier run's handle is no longer waited on.
    if (m_hThread) CloseHandle(m_hThread);
    m_hThread = nullptr;
    return StartThread(&m_hThread);
}

void Installation::WaitUntilEnded()
{
    // With no thread started, or one already waited on, this returns at once. Clearing the handle
    // keeps a second call or the destructor from closing it again.
    if (!m_hThread) return;
    WaitForSingleObject(m_hThread, INFINITE);
    CloseHandle(m_hThread);
    m_hThread = nullptr;
}

int Installation::SetInstallDir(const char* pszDir)
{
    if (!pszDir) return 1;
    m_strInstallDir = pszDir;
    // For example "C:\App" is stored as "C:\App\", the form ExtractionContext expects.
    m_strInstallDir = WithBackslash(m_strInstallDir);
    // Cleared on each call, so a link found under an earlier folder does not refuse a run into a
    // new one.
    m_strRefused.Empty();
    // The log is opened only when the root opened without a link. Either link's path is kept, and
    // Extraction::Open then fails with INSTALL_PATH_FAILED before reading the package.
    if (m_tree.OpenRoot(m_strInstallDir, true) == SAFE_LINK || OpenInstallLog(m_fileLog, m_tree) == SAFE_LINK)
        m_strRefused = m_tree.LinkPath();
    return 0;
}

void Installation::SetPackagePath(const KXCHAR* pszPath)
{
    m_strPackagePath = pszPath;
}

void Installation::SetPackageHandle(HANDLE hPackage)
{
    m_bHeldPackage = true;
    m_hPackage = hPackage;
}

void Installation::SetPacing(bool bPacing)
{
    m_bPacing = bPacing;
}

KxStringW Installation::GetPackagePath() const
{
    // A path that was never set, or set empty, falls back to the running executable.
    if (!m_strPackagePath.IsEmpty()) return m_strPackagePath;
    return KxModulePath();
}

void Installation::Report(int nCode, const void* pData)
{
    // With no sink, progress and outcome reports are dropped.
    if (m_pSink) m_pSink->OnInstallMsg(nCode, pData);
}

bool Installation::IsRunning()
{
    KxAutoLocker lock(&m_listThreads);
    return m_listThreads.GetCount() > 0;
}

int Installation::Run(_THREADPARAM* pParam)
{
    // Only thread type 1 runs the installation; any other type returns 0 at once.
    if (pParam->nType == 1) UncompressAll(pParam);
    return 0;
}

int Installation::Extract(_THREADPARAM* pParam, RollbackRecord& record, unsigned long long& ullBytes,
                          KxStringW& strText)
{
    ExtractionContext context;
    context.pLog = &m_fileLog;
    context.strInstallDir = m_strInstallDir;
    context.bHeldPackage = m_bHeldPackage;
    context.hPackage = m_hPackage;
    // A held package is read through its handle alone, so no path is passed with it.
    if (!m_bHeldPackage) context.strPackagePath = GetPackagePath();
    context.bPacing = m_bPacing;
    context.strRefused = m_strRefused;
    context.report = [this](int nCode, const void* pData) { Report(nCode, pData); };
    context.isStopped = [pParam]() { return IsStopRequested(pParam); };
    WriteLogLine(m_fileLog, "Start Uncompress");
    Extraction run(context, record);
    bool bOk = run.Open();
    // The total goes out before the first entry, so the sink knows it when chunk reports begin. A
    // zero count sends neither the total nor any entry.
    int nCount = bOk ? run.GetCount() : 0;
    if (bOk && !IsStopRequested(pParam)) {
        if (nCount > 0) run.SendTotal(nCount);
        for (int i = 0; bOk && i < nCount; ++i) {
            if (IsStopRequested(pParam)) break;
            bOk = run.ExtractEntry(i);
        }
    }
    // Entries 1 to nCount - 1 are summed for the uninstall entry's size; with nCount 3, that is
    // entries 1 and 2.
    if (bOk) ullBytes = run.TotalBytes(nCount);
    run.Close();
    // Read after Close. The text stays empty when nothing failed.
    strText = run.FailureText();
    return bOk ? INSTALL_COMPLETED : run.FailureCode();
}

void Installation::RegisterProduct(unsigned long long ullBytes)
{
    // A package kxpack did not make may carry a name that would put the
    // shortcuts loose or write into the key that lists every program: then
    // the files stay installed and nothing is named after it.
    char szWhy[256];
    if (!CheckProductNameFor(szWhy, sizeof(szWhy))) {
        WriteLogLine(m_fileLog, szWhy);
        return;
    }
    CreateStartMenuLinks(m_strInstallDir);
    CreateDesktopLink(m_strInstallDir);
    RegisterUninstall(m_strInstallDir, ullBytes);
}

void Installation::UncompressAll(_THREADPARAM* pParam)
{
    // Outside the try: an exception anywhere in the run is rolled back too.
    RollbackRecord record(m_tree);
    unsigned long long ullBytes = 0;
    KxStringW strText;
    int nCode;
    try {
        nCode = Extract(pParam, record, ullBytes, strText);
    } catch (...) {
        // An exception leaves no failure text, so the final report carries null data.
        nCode = INSTALL_EXCEPTION;
        strText = KxStringW();
    }
    // A registration failure is only logged; the record is still committed, so the installed files
    // stay.
    if (nCode == INSTALL_COMPLETED) {
        try {
            RegisterProduct(ullBytes);
        } catch (...) {
            WriteLogLine(m_fileLog, "post-install steps failed");
        }
        record.Commit(m_fileLog);
    } else {
        record.Undo(m_fileLog);
    }
    // Empty text, as on success or INSTALL_EXCEPTION, is sent as null data.
    Report(nCode, strText.IsEmpty() ? nullptr : strText.GetString());
}
