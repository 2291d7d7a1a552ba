// A junction or symbolic link in the installation folder is never followed:
// at the folder itself, at a folder on the way to a file, at the log, at a
// kept copy's name or at a product file, the run is refused with its own
// line, rolled back, and the bytes outside stay as they were.
#include "enginetest.h"
#include "installlog.h"

#include <gtest/gtest.h>

#ifdef _WIN32
#include <windows.h>
#include <aclapi.h>
#include <sddl.h>
#else
#include <sys/stat.h>
#endif

using namespace kxtest;

namespace {

// Entry 1 a.bin, entry 2 数据\b.bin.
FileSet Product()
{
    return {{"a.bin", Pattern(40000, 1)}, {"数据/b.bin", Pattern(9000, 2)}};
}

struct LinkRow {
    const char* pszName;
    bool bInstalledBefore;  // the product is in D before the run
    const char* pszLink;    // the link's place in D; "" is D itself
    bool bToFolder;         // the link leads to the outside folder, else to its file
    const char16_t* pszRefused;  // what the refusal names, relative to D
    bool bLogged;           // the refusal has its line (the log is neither the link nor behind it)
};

const LinkRow kRows[] = {
    {"FolderItself", false, "", true, u"", false},
    {"FolderOnTheWay", false, "数据", true, u"数据\\", true},
    {"FolderOnTheWayOfAnUpgrade", true, "数据", true, u"数据\\", true},
    {"Log", false, "installlog.txt", false, u"installlog.txt", false},
    {"KeptCopy", true, "a.bin.~kxkept", false, u"a.bin.~kxkept", true},
    {"KeptCopyLeftByAKilledRun", false, "a.bin.~kxkept", false, u"a.bin.~kxkept", true},
    {"ProductFile", false, "a.bin", false, u"a.bin", true},
};

// Makes the link; false where the system made none (Wine's
// CreateSymbolicLinkW reports success and creates nothing).
bool MakeLink(const fs::path& target, const fs::path& link, bool bFolder)
{
    std::error_code ec;
    if (bFolder)
        fs::create_directory_symlink(target, link, ec);
    else
        fs::create_symlink(target, link, ec);
    return !ec && fs::is_symlink(fs::symlink_status(link));
}

class LinkTest : public ::testing::TestWithParam<LinkRow> {};

TEST_P(LinkTest, RefusedAndNothingOutsideChanges)
{
    const LinkRow& row = GetParam();
    TempDir tmp, target, outside;
    fs::path pkg = BuildPackage(tmp, Product());
    WriteFiles(outside.Path(), {{"victim.bin", Pattern(5000, 9)}, {"数据/b.bin", Pattern(700, 8)}});
    fs::path dir = target / "D";
    if (row.bInstalledBefore) {
        ASSERT_EQ(INSTALL_COMPLETED, RunInstall(pkg, dir).Final().nCode);
    }
    fs::path link = *row.pszLink ? dir / fs::u8path(row.pszLink) : dir;
    fs::create_directories(link.parent_path());
    fs::remove_all(link);
    fs::path to = row.bToFolder ? outside.Path() : outside / "victim.bin";
    if (!MakeLink(to, link, row.bToFolder)) {
        GTEST_SKIP() << "this system made no symbolic link; the Wine table e2e_links_install makes Unix links";
    }
    std::vector<std::string> before = FolderContents(outside.Path());
    std::vector<std::string> inD = row.bInstalledBefore ? FolderContents(dir) : std::vector<std::string>();

    RunResult r = RunInstall(pkg, dir);
    ASSERT_TRUE(r.bFinished);
    EXPECT_EQ(INSTALL_PATH_FAILED, r.Final().nCode);
    std::u16string refused = r.strInstallDir + row.pszRefused;
    EXPECT_EQ(refused, r.Final().strText);
    EXPECT_EQ(before, FolderContents(outside.Path()));
    EXPECT_TRUE(ReadBytes(outside / "victim.bin") == Pattern(5000, 9));
    EXPECT_TRUE(ReadBytes(outside / "数据" / "b.bin") == Pattern(700, 8));
    if (row.bInstalledBefore) {
        EXPECT_EQ(inD, FolderContents(dir));
        EXPECT_TRUE(ReadBytes(dir / "a.bin") == Product()["a.bin"]);
    }
    if (row.bLogged) {
        EXPECT_EQ(Ansi(u"路径是联接点或符号链接,已拒绝:" + refused), FailureLines(dir).back());
    }
}

INSTANTIATE_TEST_SUITE_P(Rows, LinkTest, ::testing::ValuesIn(kRows),
                         [](const ::testing::TestParamInfo<LinkRow>& info) { return std::string(info.param.pszName); });

#ifdef _WIN32
const wchar_t kProgramFolderRights[] = L"D:PAI(A;OICI;FA;;;BA)(A;OICI;FA;;;SY)(A;OICI;0x1200a9;;;BU)";

std::wstring RightsOf(const fs::path& p)
{
    PSECURITY_DESCRIPTOR pSd = nullptr;
    if (GetNamedSecurityInfoW(p.wstring().c_str(), SE_FILE_OBJECT, DACL_SECURITY_INFORMATION, nullptr, nullptr,
                              nullptr, nullptr, &pSd) != ERROR_SUCCESS)
        return L"";
    LPWSTR pszText = nullptr;
    std::wstring text;
    if (ConvertSecurityDescriptorToStringSecurityDescriptorW(pSd, SDDL_REVISION_1, DACL_SECURITY_INFORMATION, &pszText,
                                                             nullptr))
        text = pszText;
    LocalFree(pszText);
    LocalFree(pSd);
    return text;
}

// Whether the system keeps the rights a folder is made with (Wine 8 drops them).
bool KeepsRightsGivenAtCreation(const fs::path& p)
{
    PSECURITY_DESCRIPTOR pSd = nullptr;
    if (!ConvertStringSecurityDescriptorToSecurityDescriptorW(kProgramFolderRights, SDDL_REVISION_1, &pSd, nullptr))
        return false;
    SECURITY_ATTRIBUTES sa = {sizeof(sa), pSd, FALSE};
    bool bMade = CreateDirectoryW(p.wstring().c_str(), &sa);
    LocalFree(pSd);
    return bMade && RightsOf(p) == kProgramFolderRights;
}
#endif

// The folder the job makes for D, outside Program Files, lets only
// administrators and SYSTEM write; users read and run, below it too.
TEST(MadeFolder, LetsOnlyAdministratorsWrite)
{
    TempDir tmp, target;
    fs::path dir = target / "made" / "D";
#ifdef _WIN32
    if (!KeepsRightsGivenAtCreation(target / "probe")) {
        GTEST_SKIP() << "this system keeps no security descriptor given when a folder is made";
    }
#endif
    ASSERT_EQ(INSTALL_COMPLETED, RunInstall(BuildPackage(tmp, Product()), dir).Final().nCode);
#ifdef _WIN32
    for (const fs::path& p : {dir.parent_path(), dir}) EXPECT_EQ(kProgramFolderRights, RightsOf(p)) << p;
#else
    for (const fs::path& p : {dir.parent_path(), dir}) {
        struct stat st;
        ASSERT_EQ(0, stat(p.c_str(), &st));
        EXPECT_EQ(0u, unsigned(st.st_mode) & 022u) << p;
    }
#endif
}

}  // namespace
