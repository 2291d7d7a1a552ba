#include "silentinstall.h"
#include "installation.h"
#include "installfolder.h"
#include "kxexitcode.h"
#include "productrunning.h"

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
    // The claim on the product's installation goes here, once the running
    // check has passed (KX_EXIT_IN_PROGRESS when another one holds it).

    SilentSink sink;
    Installation job;
    job.SetPacing(false);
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
