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

// Names that differ only in letter case are one file on Windows, by its own
// rule, also natively: ß is not SS, final ς is not Σ, ı is not I.
TEST(RemovalPlan, NonAsciiNamesFoldAsWindowsFoldsThem)
{
    RemovalPlan plan;
    MakeRemovalPlan({Entry(u"Ä\\", u"École.txt"), Entry(u"ä\\", u"école.TXT"), Entry(u"", u"ΣΟΦΊΑ"),
                     Entry(u"", u"σοφία"), Entry(u"", u"ς"), Entry(u"ДАННЫЕ\\", u"Ё"), Entry(u"данные\\", u"ё"),
                     Entry(u"", u"ＡＢ"), Entry(u"", u"ａｂ"), Entry(u"", u"STRAßE"), Entry(u"", u"STRASSE"),
                     Entry(u"", u"ı"), Entry(u"", u"I")},
                    K(u"Uninstall.exe"), plan);
    EXPECT_EQ((std::vector<std::u16string>{u"I", u"installlog.txt", u"STRASSE", u"STRAßE", u"Ä\\École.txt", u"ı",
                                           u"ΣΟΦΊΑ", u"ς", u"ДАННЫЕ\\Ё", u"ＡＢ"}),
              U16s(plan.files));
    EXPECT_EQ((std::vector<std::u16string>{u"Ä\\", u"ДАННЫЕ\\"}), U16s(plan.folders));
}

// A killed installation leaves kept copies (NAME.~kxkept, NAME.~kxkeptN) of
// the files it replaced: the product's, removed with the listed file.
TEST(RemovalPlan, KeptCopiesOfListedFiles)
{
    const struct {
        const char16_t* pszName;
        const char16_t* pszListed;
        bool bKept;
    } cases[] = {
        {u"scrvelmo.exe.~kxkept", u"scrvelmo.exe", true},
        {u"scrvelmo.exe.~kxkept12", u"scrvelmo.exe", true},
        {u"SCRVELMO.EXE.~KXKEPT", u"scrvelmo.exe", true},
        {u"数据\\Ä.txt.~kxkept", u"数据\\ä.txt", true},
        {u"数据\\Σ.~kxkept3", u"数据\\σ", true},
        {u"scrvelmo.exe", u"scrvelmo.exe", false},
        {u"scrvelmo.exe.~kxkeptx", u"scrvelmo.exe", false},
        {u"scrvelmo.exe.~kxkept1x", u"scrvelmo.exe", false},
        {u"scrvelmo.exe.~kxkep", u"scrvelmo.exe", false},
        {u"xscrvelmo.exe.~kxkept", u"scrvelmo.exe", false},
        {u"scrvelmo.exex.~kxkept", u"scrvelmo.exe", false},
        {u"数据\\ς.~kxkept", u"数据\\σ", false},
        {u"other\\scrvelmo.exe.~kxkept", u"scrvelmo.exe", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.bKept, IsKeptCopyOf(K(c.pszName), K(c.pszListed))) << Ansi(c.pszName);
    // Every listed file's copies are sought, the uninstaller's own too.
    RemovalPlan plan;
    MakeRemovalPlan({Entry(u"", u"Uninstall.exe"), Entry(u"a\\", u"b")}, K(u"Uninstall.exe"), plan);
    EXPECT_EQ((std::vector<std::u16string>{u"Uninstall.exe", u"a\\b"}), U16s(plan.keptCopiesOf));
}

}  // namespace
