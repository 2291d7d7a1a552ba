// The post-install steps for real, under Wine: shortcut files, the uninstall
// entry read back from the registry, a second run replacing both; and a target
// held open without write sharing. check-shortcuts then reads the shortcut
// files with lnkinfo.
#include "enginetest.h"
#include "installedproduct.h"
#include "installlog.h"
#include "kxsystem.h"
#include "registration.h"

#include <gtest/gtest.h>

#include <shlobj.h>
#include <string.h>

#include <algorithm>

using namespace kxtest;

namespace {

const char16_t kProduct[] = u"KxTest产品";
// The cases after the replaced installation install a product of their own:
// check-shortcuts reads the shortcuts that installation left.
const char16_t kOtherProduct[] = u"KxTest其他";

// The uninstall entries as the machine's 64-bit view names them: on 64-bit
// Windows a 32-bit installer's keys under Software land in Wow6432Node.
#ifdef _WIN64
const char16_t kUninstall[] = u"Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\";
#else
const char16_t kUninstall[] = u"Software\\Wow6432Node\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\";
#endif

// A value as text: REG_SZ as it is, REG_DWORD as "dword:N".
std::u16string ReadValue(const std::u16string& key, const char16_t* pszName)
{
    HKEY h = nullptr;
    if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, reinterpret_cast<const wchar_t*>(key.c_str()), 0,
                      KEY_READ | KEY_WOW64_64KEY, &h) != ERROR_SUCCESS)
        return u"<no key>";
    wchar_t buf[1024] = {0};
    DWORD nType = 0, nBytes = sizeof(buf) - 2;
    LONG rc = RegQueryValueExW(h, reinterpret_cast<const wchar_t*>(pszName), nullptr, &nType,
                               reinterpret_cast<BYTE*>(buf), &nBytes);
    RegCloseKey(h);
    if (rc == ERROR_SUCCESS && nType == REG_DWORD && nBytes == 4) {
        DWORD nValue = 0;
        memcpy(&nValue, buf, sizeof(nValue));
        std::string str = "dword:" + std::to_string(nValue);
        return std::u16string(str.begin(), str.end());
    }
    if (rc != ERROR_SUCCESS || nType != REG_SZ) return u"<no value>";
    return U16(buf);
}

std::u16string Special(int nCsidl)
{
    wchar_t buf[MAX_PATH] = {0};
    SHGetSpecialFolderPathW(nullptr, buf, nCsidl, FALSE);
    return U16(buf);
}

bool Exists(const std::u16string& p)
{
    return GetFileAttributesW(reinterpret_cast<const wchar_t*>(p.c_str())) != INVALID_FILE_ATTRIBUTES;
}

void InstallInto(const TempDir& tmp, const fs::path& pkg, const std::u16string& dir, const std::u16string& nKB)
{
    RunResult r = RunInstall(pkg, fs::path(dir));
    ASSERT_EQ(INSTALL_COMPLETED, r.Final().nCode);
    std::u16string key = kUninstall + std::u16string(kProduct);
    EXPECT_EQ(kProduct, ReadValue(key, u"DisplayName"));
    EXPECT_EQ(u"\"" + dir + u"\\Uninstall.exe\"", ReadValue(key, u"UninstallString"));
    EXPECT_EQ(dir + u"\\scrvelmo.exe", ReadValue(key, u"DisplayIcon"));
    EXPECT_EQ(u"Norvane", ReadValue(key, u"Publisher"));
    EXPECT_EQ(dir + u"\\", ReadValue(key, u"InstallLocation"));
    EXPECT_EQ(u"\"" + dir + u"\\Uninstall.exe\" /S", ReadValue(key, u"QuietUninstallString"));
    EXPECT_EQ(u"dword:" + nKB, ReadValue(key, u"EstimatedSize"));
    EXPECT_EQ(u"dword:1", ReadValue(key, u"NoModify"));
    EXPECT_EQ(u"dword:1", ReadValue(key, u"NoRepair"));
    // The files are no programs: they carry no version.
    EXPECT_EQ(u"<no value>", ReadValue(key, u"DisplayVersion"));
    std::u16string menu = Special(CSIDL_COMMON_PROGRAMS) + u"\\" + kProduct + u"\\";
    EXPECT_TRUE(Exists(menu + kProduct + u".lnk"));
    EXPECT_TRUE(Exists(menu + u"卸载.lnk"));
    EXPECT_TRUE(Exists(Special(CSIDL_COMMON_DESKTOPDIRECTORY) + u"\\" + kProduct + u".lnk"));
    (void)tmp;
}

TEST(RegistrationWine, ShortcutsAndUninstallEntryThenReplaced)
{
    TempDir tmp;
    std::u16string strTitle = std::u16string(kProduct) + u";1.0";
    // 2049 bytes: 3 KB, rounded up.
    fs::path pkg = BuildPackage(tmp, {{"scrvelmo.exe", Pattern(1999, 1)}, {"Uninstall.exe", Pattern(50, 2)}}, strTitle);
    InstallInto(tmp, pkg, u"C:\\kxreg-test\\Prog One", u"3");
    fs::path pkg2 = BuildPackage(tmp, {{"scrvelmo.exe", Pattern(1024, 1)}, {"Uninstall.exe", Pattern(1024, 2)}}, strTitle);
    InstallInto(tmp, pkg2, u"C:\\kxreg-test\\Second", u"2");
}

// A title field without a product name: the files only. The uninstall values
// land neither in the key that lists every program nor anywhere else, and
// no shortcut is left loose in the Programs folder or on the desktop.
TEST(RegistrationWine, NoProductNameWritesNoKeyAndNoShortcut)
{
    const char16_t* const kValues[] = {u"DisplayName", u"UninstallString", u"DisplayIcon", u"Publisher",
                                       u"InstallLocation", u"QuietUninstallString", u"EstimatedSize",
                                       u"NoModify", u"NoRepair", u"DisplayVersion"};
    std::u16string uninstall = kUninstall;
    uninstall.pop_back();
    HKEY h = nullptr;
    ASSERT_EQ(ERROR_SUCCESS, RegCreateKeyExW(HKEY_LOCAL_MACHINE, reinterpret_cast<const wchar_t*>(uninstall.c_str()), 0,
                                             nullptr, 0, KEY_ALL_ACCESS | KEY_WOW64_64KEY, nullptr, &h, nullptr));
    // Left by builds that wrote them there.
    for (const char16_t* pszValue : kValues) RegDeleteValueW(h, reinterpret_cast<const wchar_t*>(pszValue));
    TempDir tmp;
    fs::path pkg = BuildPackage(tmp, {{"scrvelmo.exe", Pattern(100, 1)}, {"Uninstall.exe", Pattern(50, 2)}});
    SetTitleField(pkg, ";1.0");
    RunResult r = RunInstall(pkg, tmp / "out");
    EXPECT_EQ(INSTALL_COMPLETED, r.Final().nCode);
    EXPECT_TRUE(ReadBytes(tmp / "out" / "scrvelmo.exe") == Pattern(100, 1));
    DWORD nValues = 99;
    EXPECT_EQ(ERROR_SUCCESS, RegQueryInfoKeyW(h, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, &nValues, nullptr,
                                              nullptr, nullptr, nullptr));
    EXPECT_EQ(0u, nValues);
    RegCloseKey(h);
    std::u16string programs = Special(CSIDL_COMMON_PROGRAMS) + u"\\";
    EXPECT_FALSE(Exists(programs + u".lnk"));
    EXPECT_FALSE(Exists(programs + u"卸载.lnk"));
    EXPECT_FALSE(Exists(Special(CSIDL_COMMON_DESKTOPDIRECTORY) + u"\\.lnk"));
}

// A folder where the desktop shortcut belongs: that step fails silently for
// the user, the files stay installed, and the log names that step alone.
TEST(RegistrationWine, FailedStepIsLoggedAndFilesStay)
{
    std::u16string link = Special(CSIDL_COMMON_DESKTOPDIRECTORY) + u"\\" + kOtherProduct + u".lnk";
    const wchar_t* pszLink = reinterpret_cast<const wchar_t*>(link.c_str());
    DeleteFileW(pszLink);
    ASSERT_TRUE(CreateDirectoryW(pszLink, nullptr));
    TempDir tmp;
    fs::path pkg = BuildPackage(tmp, {{"scrvelmo.exe", Pattern(100, 1)}, {"Uninstall.exe", Pattern(50, 2)}},
                                std::u16string(kOtherProduct) + u";1.0");
    RunResult r = RunInstall(pkg, tmp / "out");
    RemoveDirectoryW(pszLink);
    EXPECT_EQ(INSTALL_COMPLETED, r.Final().nCode);
    EXPECT_TRUE(ReadBytes(tmp / "out" / "scrvelmo.exe") == Pattern(100, 1));
    std::vector<std::string> log = LogLines(tmp / "out");
    for (RegistrationStep step : {STEP_START_MENU, STEP_DESKTOP, STEP_UNINSTALL_KEY}) {
        std::string line(KxStringA(RegistrationFailedText(step)));
        EXPECT_EQ(step == STEP_DESKTOP ? 1 : 0, std::count(log.begin(), log.end(), line)) << int(step);
    }
}

// The product an upgrade finds: the entry's InstallLocation, when that folder
// passes the folder rule and holds scrvelmo.exe, with that program's version.
TEST(RegistrationWine, InstalledProductFoundThroughItsEntry)
{
    TempDir tmp;
    std::u16string strTitle = std::u16string(kOtherProduct) + u";1.0";
    fs::path pkg = BuildPackage(tmp, {{"scrvelmo.exe", PeWithVersion(false, 2u << 16, 5)}, {"Uninstall.exe", Pattern(50, 2)}},
                                strTitle);
    const std::u16string dir = u"C:\\kxreg-test\\已装 产品";
    ASSERT_EQ(INSTALL_COMPLETED, RunInstall(pkg, fs::path(dir)).Final().nCode);
    InstalledProduct found = FindInstalledProduct();
    EXPECT_EQ(dir + u"\\", U16(found.strFolder.GetString()));
    EXPECT_EQ(u"2.0.0.5", U16(found.strVersion.GetString()));

    KxStringW strKey = UninstallKeyPath();
    const struct {
        const char* pszWhat;
        const char16_t* pszLocation;
    } refused[] = {
        {"relative", u"kxreg-test\\已装 产品\\"},
        {"a step up", u"C:\\kxreg-test\\x\\..\\已装 产品\\"},
        {"a device path", u"\\\\?\\C:\\kxreg-test\\已装 产品\\"},
        {"empty", u""},
    };
    for (const auto& r : refused) {
        ASSERT_TRUE(WriteRegString(strKey, reinterpret_cast<const wchar_t*>(r.pszLocation), L"InstallLocation"));
        EXPECT_TRUE(FindInstalledProduct().strFolder.IsEmpty()) << r.pszWhat;
    }
    // Without its main program the folder is no installed product.
    ASSERT_TRUE(WriteRegString(strKey, reinterpret_cast<const wchar_t*>((dir + u"\\").c_str()), L"InstallLocation"));
    ASSERT_FALSE(FindInstalledProduct().strFolder.IsEmpty());
    fs::remove(fs::path(dir) / "scrvelmo.exe");
    EXPECT_TRUE(FindInstalledProduct().strFolder.IsEmpty());
    fs::remove_all(fs::path(dir));
    // The entry names a version the other cases' programs do not have.
    std::u16string key = kUninstall + std::u16string(kOtherProduct);
    RegDeleteKeyExW(HKEY_LOCAL_MACHINE, reinterpret_cast<const wchar_t*>(key.c_str()), KEY_WOW64_64KEY, 0);
}

TEST(RegistrationWine, TargetHeldOpenWithoutWriteSharingGives60002)
{
    TempDir tmp;
    fs::path pkg = BuildPackage(tmp, {{"a.bin", Pattern(100, 1)}, {"z.bin", Pattern(100, 2)}});
    fs::create_directories(tmp / "out");
    std::wstring held = (tmp / "out" / "z.bin").wstring();
    HANDLE h = CreateFileW(held.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, CREATE_ALWAYS, 0, nullptr);
    ASSERT_NE(INVALID_HANDLE_VALUE, h);
    RunResult r = RunInstall(pkg, tmp / "out");
    CloseHandle(h);
    EXPECT_EQ(INSTALL_OPEN_FAILED, r.Final().nCode);
    EXPECT_EQ(r.strInstallDir + u"z.bin", r.Final().strText);
    std::vector<std::string> log = FailureLines(tmp / "out");
    ASSERT_EQ(2u, log.size());
    std::string tail = "  errcode=32";
    EXPECT_EQ(tail, log[1].substr(log[1].size() - tail.size()));
    // a.bin, written before, is rolled back; the held file stays as it was.
    std::vector<std::string> all = LogLines(tmp / "out");
    EXPECT_EQ(RollbackLines(1, 0, {}), std::vector<std::string>(all.begin() + 2, all.end()));
    EXPECT_EQ((std::vector<std::string>{"installlog.txt", "z.bin"}), FolderContents(tmp / "out"));
}

}  // namespace
