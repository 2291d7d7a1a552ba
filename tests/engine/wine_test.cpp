// What only Windows does for the job: share modes enforced on the output
// files, real shortcut files through the shell, the uninstall entry in the
// registry. The shortcuts this leaves in the prefix are read back
// independently by check-links (lnkinfo) after this program.
#include "enginetest.h"
#include "installlog.h"
#include "registration.h"

#include <gtest/gtest.h>
#include <shlobj.h>
#include <windows.h>

#include <string.h>

using namespace kxtest;

namespace {

const char16_t kProduct[] = u"Kx产品";

TEST(Wine, TargetHeldWithoutWriteSharingEndsWith60002)
{
  TempDir tmp;
  FileSet files = {{"a.bin", Pattern(40000, 1)}, {"held.bin", Pattern(100, 2)}, {"z.bin", Pattern(10, 3)}};
  fs::path pkg = BuildPackage(tmp, files);
  fs::create_directories(tmp / "out");
  HANDLE h = CreateFileW((tmp / "out" / "held.bin").c_str(), GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ,
                         nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  ASSERT_NE(INVALID_HANDLE_VALUE, h);
  RunResult r = RunInstall(pkg, tmp / "out");
  CloseHandle(h);
  EXPECT_EQ(INSTALL_OPEN_FAILED, r.Final().nCode);
  EXPECT_EQ(r.strInstallDir + u"held.bin", r.Final().strText);
  std::vector<std::string> log = LogLines(tmp / "out");
  ASSERT_EQ(2u, log.size());
  EXPECT_EQ(Ansi(U16(GetLangText(0, MSG_OPEN_FAILED)) + r.strInstallDir + u"held.bin  errcode=32"), log[1]);
  EXPECT_TRUE(ReadBytes(tmp / "out" / "a.bin") == files["a.bin"]);
  EXPECT_FALSE(fs::exists(tmp / "out" / "z.bin"));
}

std::u16string KeyPath()
{
  return u"Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\" + std::u16string(kProduct);
}

// A REG_SZ value of the uninstall key; "<missing>" when it cannot be read.
std::u16string RegValue(const char16_t* pszName)
{
  HKEY hKey = nullptr;
  std::wstring key(KeyPath().begin(), KeyPath().end());
  if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, key.c_str(), 0, KEY_READ, &hKey) != ERROR_SUCCESS) return u"<missing>";
  WCHAR sz[1024] = {0};
  DWORD nType = 0, nBytes = sizeof(sz) - sizeof(WCHAR);
  std::wstring name(pszName, pszName + std::char_traits<char16_t>::length(pszName));
  LONG rc = RegQueryValueExW(hKey, name.c_str(), nullptr, &nType, reinterpret_cast<BYTE*>(sz), &nBytes);
  RegCloseKey(hKey);
  if (rc != ERROR_SUCCESS || nType != REG_SZ) return u"<missing>";
  return U16(sz);
}

fs::path SpecialFolder(int nCsidl)
{
  WCHAR sz[MAX_PATH] = {0};
  EXPECT_TRUE(SHGetSpecialFolderPathW(nullptr, sz, nCsidl, FALSE));
  return fs::path(sz);
}

// Two runs with one product name: the second replaces the shortcuts and the
// five values. check-links expects the second run's folder in the shortcuts.
TEST(Wine, ShortcutsAndUninstallEntryAreMadeAndReplaced)
{
  std::wstring key(KeyPath().begin(), KeyPath().end());
  RegDeleteTreeW(HKEY_LOCAL_MACHINE, key.c_str());
  fs::path programs = SpecialFolder(CSIDL_COMMON_PROGRAMS) / fs::path(std::u16string(kProduct));
  fs::path desktopLink = SpecialFolder(CSIDL_COMMON_DESKTOPDIRECTORY) / fs::path(std::u16string(kProduct) + u".lnk");
  fs::remove_all(programs);
  fs::remove(desktopLink);
  strcpy(g_szProductName, Ansi(kProduct).c_str());

  TempDir tmp;
  fs::path pkg = BuildPackage(tmp, {{"scrvelmo.exe", Pattern(3000, 1)}, {"Uninstall.exe", Pattern(2000, 2)}},
                              std::u16string(kProduct) + u";1.0");
  for (const char16_t* pszDir : {u"C:\\kxlinks\\first", u"C:\\kxlinks\\第二 run"}) {
    std::u16string dir = std::u16string(pszDir) + u"\\";
    fs::remove_all(fs::path(dir));
    RunResult r = RunInstall(pkg, fs::path(std::u16string(pszDir)));
    ASSERT_EQ(INSTALL_COMPLETED, r.Final().nCode);
    EXPECT_EQ(kProduct, RegValue(u"DisplayName"));
    EXPECT_EQ(dir + u"Uninstall.exe", RegValue(u"UninstallString"));
    EXPECT_EQ(dir + u"scrvelmo.exe", RegValue(u"DisplayIcon"));
    EXPECT_EQ(u"Norvane", RegValue(u"Publisher"));
    EXPECT_EQ(dir, RegValue(u"InstallLocation"));
    EXPECT_TRUE(fs::is_regular_file(programs / fs::path(std::u16string(kProduct) + u".lnk")));
    EXPECT_TRUE(fs::is_regular_file(programs / fs::path(u"卸载.lnk")));
    EXPECT_TRUE(fs::is_regular_file(desktopLink));
    // Nothing but the start line: the post-install steps never log.
    EXPECT_EQ(std::vector<std::string>{"Start Uncompress"}, LogLines(fs::path(dir)));
  }
  g_szProductName[0] = 0;
}

}  // namespace
