// The one start of an installation: refused while the product runs or
// another installation of it holds the product's mutex, with nothing
// written; started otherwise, and its end awaited on the worker's handle.
#include "enginetest.h"
#include "installation.h"
#include "kxproductmutex.h"
#include "productname.h"
#include "registration.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>

#ifndef _WIN32
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <thread>
#endif

using namespace kxtest;

namespace {

class FinalSink final : public IInstallSink {
public:
    int OnInstallMsg(int nCode, const void*) override
    {
        if (nCode != INSTALL_PROGRESS) {
            m_nCode = nCode;
            ++m_nFinals;
        }
        return 0;
    }
    std::atomic<int> m_nFinals{0};
    std::atomic<int> m_nCode{-1};
};

// A package named after this process, so that no other test's mutex meets it.
fs::path PackageOfItsOwn(const TempDir& tmp)
{
    auto nNow = std::chrono::steady_clock::now().time_since_epoch().count();
    std::u16string title = U16("KxBegin" + std::to_string(nNow % 1000000007));
    fs::path pkg = BuildPackage(tmp, ThreeFiles(), title);
    std::u16string s = pkg.u16string();
    LoadProductName(reinterpret_cast<const KXCHAR*>(s.c_str()));
    return pkg;
}

KxStringW Folder(const fs::path& p)
{
    return KxStringW(EngineDir(p).c_str());
}

TEST(Begin, RefusedWhileAnotherHoldsTheMutexThenStartsAndIsAwaited)
{
    TempDir tmp;
    fs::path pkg = PackageOfItsOwn(tmp);
    std::u16string s = pkg.u16string();
    {
        KxProductMutex other;
        ASSERT_EQ(KxProductMutex::CLAIMED, other.Claim(ProductNameW()));
        FinalSink sink;
        Installation job;
        job.SetPackagePath(reinterpret_cast<const KXCHAR*>(s.c_str()));
        EXPECT_EQ(Installation::BEGIN_IN_PROGRESS, job.Begin(Folder(tmp / "refused"), &sink));
        EXPECT_FALSE(fs::exists(tmp / "refused"));
        EXPECT_EQ(0, sink.m_nFinals.load());
    }
    FinalSink sink;
    Installation job;
    job.SetPackagePath(reinterpret_cast<const KXCHAR*>(s.c_str()));
    job.SetPacing(false);
    ASSERT_EQ(Installation::BEGIN_STARTED, job.Begin(Folder(tmp / "dir"), &sink));
    // While the run lasts, a second start of the same product is refused.
    {
        FinalSink second;
        Installation other;
        EXPECT_EQ(Installation::BEGIN_IN_PROGRESS, other.Begin(Folder(tmp / "second"), &second));
        EXPECT_FALSE(fs::exists(tmp / "second"));
    }
    job.WaitUntilEnded();
    // Awaited on the thread's handle: the worker has ended, its record gone.
    EXPECT_FALSE(job.IsRunning());
    EXPECT_EQ(1, sink.m_nFinals.load());
    EXPECT_EQ(INSTALL_COMPLETED, sink.m_nCode.load());
    EXPECT_TRUE(fs::is_regular_file(tmp / "dir" / "sub" / "b.bin"));
}

#ifndef _WIN32
TEST(Begin, RefusedWhileTheProductRuns)
{
    TempDir tmp;
    fs::path pkg = PackageOfItsOwn(tmp);
    std::u16string s = pkg.u16string();
    fs::path exe = tmp / "scrvelmo.exe";
    fs::copy_file("/bin/sleep", exe);
    pid_t pid = fork();
    if (pid == 0) {
        execl(exe.c_str(), exe.c_str(), "60", static_cast<char*>(nullptr));
        _exit(127);
    }
    for (int i = 0; i < 200 && fs::read_symlink("/proc/" + std::to_string(pid) + "/exe") != exe; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    FinalSink sink;
    Installation job;
    job.SetPackagePath(reinterpret_cast<const KXCHAR*>(s.c_str()));
    EXPECT_EQ(Installation::BEGIN_PRODUCT_RUNNING, job.Begin(Folder(tmp / "dir"), &sink));
    kill(pid, SIGKILL);
    waitpid(pid, nullptr, 0);
    EXPECT_FALSE(fs::exists(tmp / "dir"));
    EXPECT_EQ(0, sink.m_nFinals.load());
}
#endif

}  // namespace
