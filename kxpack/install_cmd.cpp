// install: the installer's own job, run on its worker thread.
#include "commands.h"
#include "installation.h"
#include "kxstring.h"
#include "productname.h"
#include "textconv.h"

#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <mutex>

namespace kxpack {

namespace {

// Receives the reports on the job's thread and wakes the main thread at the
// final one.
class ReportSink : public IInstallSink {
public:
    explicit ReportSink(bool bPrint) : m_bPrint(bPrint) {}

    int OnInstallMsg(int nCode, const void* pData) override
    {
        if (m_bPrint) {
            if (nCode == INSTALL_PROGRESS) {
                const tagPROGRESSINFO* p = static_cast<const tagPROGRESSINFO*>(pData);
                printf("%d %d %d %s\n", nCode, *p->pnTotal, *p->pnAmount, Utf16ToUtf8(p->pszFileName).c_str());
            } else {
                printf("%d %s\n", nCode, Utf16ToUtf8(static_cast<const KXCHAR*>(pData)).c_str());
            }
            fflush(stdout);
        }
        if (nCode != INSTALL_PROGRESS) {
            std::lock_guard<std::mutex> lock(m_mutex);
            m_nFinal = nCode;
            m_bDone = true;
            m_cv.notify_all();
        }
        return 0;
    }

    int WaitFinal()
    {
        std::unique_lock<std::mutex> lock(m_mutex);
        m_cv.wait(lock, [this] { return m_bDone; });
        return m_nFinal;
    }

private:
    bool m_bPrint;
    std::mutex m_mutex;
    std::condition_variable m_cv;
    bool m_bDone = false;
    int m_nFinal = 0;
};

}  // namespace

int InstallCommand(const Args& args)
{
    bool bReports = false, bPacing = true;
    std::vector<std::string> files;
    for (const std::string& a : args) {
        if (a == "--reports")
            bReports = true;
        else if (a == "--no-pacing")
            bPacing = false;
        else if (!a.empty() && a[0] == '-')
            return Error("install: unknown option '" + a + "'", 2);
        else
            files.push_back(a);
    }
    if (files.size() != 2) return Error("install: PACKAGE.exe and DIR expected (kxpack --help)", 2);

    std::u16string package = Utf8ToUtf16(files[0]);
    std::u16string dir = Utf8ToUtf16(files[1]);
    // The job joins folders with "\"; the Linux file layer reads it as "/".
    for (char16_t& c : dir)
        if (c == u'/') c = u'\\';
    // The job takes the folder in the ANSI code page, as the installer's window hands it over.
    KxStringA strDirA(reinterpret_cast<const KXCHAR*>(dir.c_str()));
    KxStringW strBack(strDirA.GetString());
    if (KxStrCmp(strBack, reinterpret_cast<const KXCHAR*>(dir.c_str())) != 0)
        return Error(files[1] + ": folder name has characters the ANSI code page lacks");

    // Kept for the life of the process: the job's thread finishes its own
    // clean-up after the final report.
    // The shortcuts and the uninstall entry are named as the installer names
    // them: after the package's title field.
    LoadProductName(reinterpret_cast<const KXCHAR*>(package.c_str()));
    static Installation* s_pJob = new Installation;
    ReportSink sink(bReports);
    s_pJob->SetPackagePath(reinterpret_cast<const KXCHAR*>(package.c_str()));
    s_pJob->SetPacing(bPacing);
    s_pJob->SetInstallDir(strDirA.GetString());
    if (!s_pJob->Start(&sink)) return Error("install: cannot start the job's thread");
    int nFinal = sink.WaitFinal();
    s_pJob->WaitUntilEnded();
    if (nFinal != INSTALL_COMPLETED && !bReports)
        Error(files[0] + ": installation failed with report " + std::to_string(nFinal) +
              " (see installlog.txt in " + files[1] + ")");
    return nFinal == INSTALL_COMPLETED ? 0 : 1;
}

}  // namespace kxpack
