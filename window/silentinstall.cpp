#include "silentinstall.h"
#include "installation.h"
#include "installfolder.h"
#include "kxexitcode.h"
#include "ownpackage.h"
#include "kxproductmutex.h"
#include "productrunning.h"
#include "registration.h"

namespace {

// Waits for the job's one final report; progress reports have no reader.
class SilentSink final : public IInstallSink {
public:
    SilentSink() : m_hDone(CreateEventW(nullptr, TRUE, FALSE, nullptr)), m_nCode(INSTALL_EXCEPTION) {}
    ~SilentSink() { CloseHandle(m_hDone); }

    int OnInstallMsg(int nCode, const void*) override
    {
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
    if (IsProductRunning())
        return KX_EXIT_PRODUCT_RUNNING;
    // Held until the job has ended; refused before anything is written. A
    // system that gives no mutex at all does not stop the installation.
    KxProductMutex mutex;
    if (mutex.Claim(ProductNameW()) == KxProductMutex::HELD_ELSEWHERE)
        return KX_EXIT_IN_PROGRESS;

    SilentSink sink;
    Installation job;
    job.SetPacing(false);
    job.SetPackageHandle(OwnPackage());
    job.m_pSink = &sink;
    // The job takes its folder through the ANSI code page, as from the dialog.
    KxStringA strDirAnsi(strDir.IsEmpty() ? SystemDefaultInstallDir().GetString() : strDir.GetString());
    job.SetInstallDir(strDirAnsi.GetString());
    if (!job.StartThread())
        return INSTALL_EXCEPTION;
    int nCode = sink.WaitForFinalReport();
    while (job.IsRunning())
        Sleep(1);
    return nCode;
}
