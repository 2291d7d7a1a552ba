// The removal plan made from the uninstaller's list.
#include "enginetest.h"
#include "removalplan.h"

#include <gtest/gtest.h>

using namespace kxtest;

namespace {

KxStringW K(const char16_t* psz)
{
    return KxStringW(reinterpret_cast<const KXCHAR*>(psz));
}

std::vector<std::u16string> U16s(const std::vector<KxStringW>& v)
{
    std::vector<std::u16string> out;
    for (const KxStringW& s : v) out.push_back(U16(s.GetString()));
    return out;
}

TEST(RemovalPlan, FilesOnceWithoutItselfAndWithTheLog)
{
    RemovalPlan plan;
    MakeRemovalPlan({Entry(u"", u"Uninstall.exe"), Entry(u"", u"scrvelmo.exe"), Entry(u"数据\\", u"B.txt"),
                     Entry(u"数据\\", u"b.TXT"), Entry(u"", u"installlog.txt")},
                    K(u"uninstall.EXE"), plan);
    EXPECT_EQ((std::vector<std::u16string>{u"installlog.txt", u"scrvelmo.exe", u"数据\\B.txt"}), U16s(plan.files));
}

TEST(RemovalPlan, FoldersEachOnceDeepestFirst)
{
    RemovalPlan plan;
    MakeRemovalPlan({Entry(u"a\\", u"1"), Entry(u"a\\b\\c\\", u"2"), Entry(u"A\\B\\", u"3"), Entry(u"d", u"4"),
                     Entry(u"a\\b\\c\\", u"5"), Entry(u"", u"6")},
                    K(u"Uninstall.exe"), plan);
    EXPECT_EQ((std::vector<std::u16string>{u"a\\b\\c\\", u"a\\b\\", u"a\\"}), U16s(plan.folders));
    // Joined as the installer joins them: a relative path without its
    // closing "\" is the start of the file's name, no folder.
    EXPECT_EQ((std::vector<std::u16string>{u"6", u"a\\1", u"A\\B\\3", u"a\\b\\c\\2", u"a\\b\\c\\5", u"d4",
                                           u"installlog.txt"}),
              U16s(plan.files));
    // So a name of dots after such a path stays inside the folder.
    MakeRemovalPlan({Entry(u"language", u".."), Entry(u"x\\y", u"\\z")}, K(u"Uninstall.exe"), plan);
    EXPECT_EQ((std::vector<std::u16string>{u"installlog.txt", u"language..", u"x\\y\\z"}), U16s(plan.files));
}

TEST(RemovalPlan, NothingPlannedForARefusedList)
{
    const struct {
        const char* pszWhat;
        std::vector<PackageEntry> entries;
        UninstallListResult want;
    } cases[] = {
        {"accepted", {Entry(u"a\\", u"x"), Entry(u"", u"scrvelmo.exe")}, UNINSTALL_LIST_OK},
        {"one entry escapes", {Entry(u"a\\", u"x"), Entry(u"..\\", u"y")}, UNINSTALL_LIST_UNSAFE},
        {"one entry has a drive", {Entry(u"C:\\Windows\\", u"x")}, UNINSTALL_LIST_UNSAFE},
    };
    for (const auto& c : cases) {
        TempDir tmp;
        Bytes file = PeStub(false);
        std::vector<unsigned char> list = UninstallListBytes("Sample", c.entries);
        file.insert(file.end(), list.begin(), list.end());
        fs::path p = tmp / "Uninstall.exe";
        WriteBytes(p, file);
        PackageFile package;
        std::u16string s = p.u16string();
        ASSERT_TRUE(package.Open(reinterpret_cast<const KXCHAR*>(s.c_str())));
        UninstallList read;
        RemovalPlan plan;
        plan.files.push_back(K(u"stale"));
        EXPECT_EQ(c.want, PlanFromList(package, K(u"Uninstall.exe"), read, plan)) << c.pszWhat;
        EXPECT_EQ(c.want == UNINSTALL_LIST_OK, !plan.files.empty()) << c.pszWhat;
        if (c.want != UNINSTALL_LIST_OK) {
            EXPECT_TRUE(plan.folders.empty()) << c.pszWhat;
        }
    }
}

TEST(RemovalPlan, SameFolderIgnoresCaseAndOneTrailingBackslash)
{
    const struct {
        const char16_t* a;
        const char16_t* b;
        bool bSame;
    } cases[] = {
        {u"C:\\Program Files\\示例\\", u"c:\\program files\\示例", true},
        {u"C:\\A\\", u"C:\\A\\", true},
        {u"C:\\A\\", u"C:\\A\\B\\", false},
        {u"C:\\A", u"C:\\AB", false},
        {u"C:\\A\\\\", u"C:\\A", false},
    };
    for (const auto& c : cases) EXPECT_EQ(c.bSame, SameFolder(K(c.a), K(c.b))) << Ansi(c.a) << " | " << Ansi(c.b);
}

}  // namespace
