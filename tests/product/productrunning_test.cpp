// The one running check: the product's main program by its whole name,
// letter case included, for the installer and the uninstaller alike.
#include <gtest/gtest.h>
#include "kxstring.h"
#include "productrunning.h"

#ifndef _WIN32
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <thread>
#endif

namespace {

TEST(ProductRunning, WholeNameLetterCaseIncluded)
{
    const struct {
        const KXCHAR* pszExe;
        bool bProduct;
    } cases[] = {
        {KXT("scrvelmo.exe"), true},
        {KXT("SCRVELMO.EXE"), false},
        {KXT("Scrvelmo.exe"), false},
        {KXT("scrvelmo.exe.bak"), false},
        {KXT("scrvelmo"), false},
        {KXT("xscrvelmo.exe"), false},
        {KXT(""), false},
    };
    for (const auto& c : cases) EXPECT_EQ(c.bProduct, IsProductProgramName(c.pszExe)) << KxStringA(c.pszExe).GetString();
}

#ifndef _WIN32
// A real process under each name: a copy of sleep(1) named so.
class NamedProcess {
public:
    explicit NamedProcess(const std::filesystem::path& exe)
    {
        std::filesystem::copy_file("/bin/sleep", exe, std::filesystem::copy_options::overwrite_existing);
        m_pid = fork();
        if (m_pid == 0) {
            execl(exe.c_str(), exe.c_str(), "60", static_cast<char*>(nullptr));
            _exit(127);
        }
        // Until the image is the copy's, not the test's.
        for (int i = 0; i < 200 && std::filesystem::read_symlink("/proc/" + std::to_string(m_pid) + "/exe") != exe; ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    ~NamedProcess()
    {
        kill(m_pid, SIGKILL);
        waitpid(m_pid, nullptr, 0);
    }

private:
    pid_t m_pid;
};

TEST(ProductRunning, RealProcesses)
{
    std::filesystem::path dir = std::filesystem::temp_directory_path() / ("kxrunning-" + std::to_string(getpid()));
    std::filesystem::create_directories(dir);
    EXPECT_FALSE(IsProductRunning());
    {
        NamedProcess other(dir / "SCRVELMO.EXE");
        EXPECT_FALSE(IsProductRunning());
    }
    {
        NamedProcess product(dir / "scrvelmo.exe");
        EXPECT_TRUE(IsProductRunning());
    }
    std::filesystem::remove_all(dir);
}
#endif

}  // namespace
