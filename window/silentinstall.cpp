/*
 * Runs the installation job without a window. A sink stores the code of the job's first
 * non-progress report and signals an event. RunSilentInstall starts the job and maps a failed
 * start to an exit code. It then blocks until the final report arrives and the job has ended.
 */
#include "silentinstall.h"
#include "installation.h"
#include "installfolder.h"
#include "kxexitcode.h"
#include "ownpackage.h"

namespace {

// Waits for the job's one final report; progress reports have no reader.
class SilentSink final : public IInstallSink {
public:
    // Manual-reset event that starts unsignalled; the code stays INSTALL_EXCEPTION until a report
    // arrives.
    SilentSink() : m_hDone(CreateEventW(nullptr, TRUE, FALSE, nullptr)), m_nCode(INSTALL_EXCEPTION) {}
    ~SilentSink() { CloseHandle(m_hDone); }

    int OnInstallMsg(int nCode, const void*) override
    {
        // Every non-progress code counts as final, and a later one would overwrite m_nCode.
        if (nCode != INSTALL_PROGRESS) {
            m_nCode = nCode;
            SetEvent(m_hDone);
        }
        return 0;
    }
    int WaitForFinalReport()
    {
        WaitForSingleObject(m_hDone, INFINITE);
        return m_nCode;
    }

private:
    HANDLE m_hDone;
    int m_nCode;
};

}  // namespace

int RunSilentInstall(const KxStringW& strDir)
{
    // Declared before job, so the job is destroyed first and never reports into a destroyed sink.
    SilentSink sink;
    Installation job;
    job.SetPacing(false);
    job.SetPackageHandle(OwnPackage());
    switch (job.Begin(strDir.IsEmpty() ? SystemDefaultInstallDir() : strDir, &sink)) {
    case Installation::BEGIN_STARTED:
        break;
    case Installation::BEGIN_PRODUCT_RUNNING:
        return KX_EXIT_PRODUCT_RUNNING;
    case Installation::BEGIN_IN_PROGRESS:
        return KX_EXIT_IN_PROGRESS;
    case Installation::BEGIN_NO_THREAD:
        // With no thread, no report will come, so the code is returned without waiting.
        return INSTALL_EXCEPTION;
    }
    int nCode = sink.WaitForFinalReport();
    // Waits for the job's thread to finish after its last report, before the job and sink go away.
    job.WaitUntilEnded();
    return nCode;
}
