// The rules for names a package may carry, and when two paths are one file
// on Windows. Under Wine the case folding is also held against the system's
// own upcase table.
#include "enginetest.h"
#include "entryname.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>

using namespace kxtest;

namespace {

// Passing the length keeps embedded NULs, which the u"a\0b" case needs.
KxStringW W(const std::u16string& s)
{
    return KxStringW(reinterpret_cast<const KXCHAR*>(s.c_str()), int(s.size()));
}

struct NameCase {
    std::u16string strName;
    NameRule rule;
};

// Only the part before the first dot, with trailing spaces ignored, is tested as a device name, so
// "x.con", "CONSOLE.txt", COM0, COM10 and bare LPT pass, while "NUL .log" and the
// superscript-digit ports do not.
const NameCase kNames[] = {
    {u"a.bin", NAME_OK},
    {u"..x", NAME_OK},
    {u" lead", NAME_OK},  // Windows keeps leading spaces
    {u"CONSOLE.txt", NAME_OK},
    {u"COM10", NAME_OK},
    {u"COM0", NAME_OK},
    {u"LPT", NAME_OK},
    {u"nul_x", NAME_OK},
    {u"x.con", NAME_OK},
    {u"产品.dll", NAME_OK},
    {u"", NAME_EMPTY},
    {u".", NAME_DOTS},
    {u"..", NAME_DOTS},
    {u". .", NAME_DOTS},
    {u"a:b.txt", NAME_RESERVED_CHAR},
    {u"C:", NAME_RESERVED_CHAR},
    {u"a/b", NAME_RESERVED_CHAR},
    {u"a<b", NAME_RESERVED_CHAR},
    {u"a>b", NAME_RESERVED_CHAR},
    {u"a\"b", NAME_RESERVED_CHAR},
    {u"a|b", NAME_RESERVED_CHAR},
    {u"a?b", NAME_RESERVED_CHAR},
    {u"a*b", NAME_RESERVED_CHAR},
    {std::u16string(u"a\0b", 3), NAME_CONTROL_CHAR},
    {u"a\tb", NAME_CONTROL_CHAR},
    {u"a\x1F", NAME_CONTROL_CHAR},
    {u"name.", NAME_TRAILING},
    {u"name ", NAME_TRAILING},
    {u"CON", NAME_DEVICE},
    {u"con", NAME_DEVICE},
    {u"CON.txt", NAME_DEVICE},
    {u"Con.tar.gz", NAME_DEVICE},
    {u"nul", NAME_DEVICE},
    {u"NUL .log", NAME_DEVICE},
    {u"prn.x", NAME_DEVICE},
    {u"aux", NAME_DEVICE},
    {u"COM1", NAME_DEVICE},
    {u"com9.dat", NAME_DEVICE},
    {u"LPT1.log", NAME_DEVICE},
    {u"lpt5", NAME_DEVICE},
    {u"COM\u00B9", NAME_DEVICE},
    {u"lpt\u00B2.txt", NAME_DEVICE},
    {u"Com\u00B3", NAME_DEVICE},
    {u"conin$", NAME_DEVICE},
    {u"CONOUT$.txt", NAME_DEVICE},
    {u"a\\b", NAME_SEPARATOR},
};

TEST(EntryName, EachNameGetsItsRule)
{
    for (const NameCase& c : kNames)
        EXPECT_EQ(c.rule, CheckName(W(c.strName), int(c.strName.size()))) << Ansi(c.strName);
}

// NameRuleText must be empty for NAME_OK and non-empty for every refusal.
TEST(EntryName, EveryRuleHasAText)
{
    for (const NameCase& c : kNames)
        EXPECT_EQ(c.rule == NAME_OK, std::string(NameRuleText(c.rule)).empty()) << Ansi(c.strName);
}

struct PathCase {
    std::u16string strRelativePath;
    std::u16string strFileName;
    NameRule rule;
};

// The relative path is split at backslashes and each folder is checked as a name; a leading or
// doubled backslash makes an empty one, and a path without a final backslash joins the file name
// into one.
TEST(EntryName, EveryNameOfAPathIsChecked)
{
    const PathCase kPaths[] = {
        {u"", u"a.bin", NAME_OK},
        {u"language\\", u"zh.dll", NAME_OK},
        {u"sub", u"x.bin", NAME_OK},  // joined: "subx.bin"
        {u"a\\b c\\", u"..x", NAME_OK},
        {u"\\tmp\\", u"b.bin", NAME_EMPTY},
        {u"sub\\\\", u"b.bin", NAME_EMPTY},
        {u"sub\\", u"", NAME_EMPTY},
        {u"..\\", u"b.bin", NAME_DOTS},
        {u"C:\\", u"b.bin", NAME_RESERVED_CHAR},
        {u"", u"b.bin:stream", NAME_RESERVED_CHAR},
        {u"CON\\", u"b.bin", NAME_DEVICE},
        {u"sub\\lpt3\\", u"b.bin", NAME_DEVICE},
        {u"sub.\\", u"b.bin", NAME_TRAILING},
        {u"sub\\", u"b.bin ", NAME_TRAILING},
    };
    for (const PathCase& c : kPaths) {
        EXPECT_EQ(c.rule, CheckEntryPath(W(c.strRelativePath), W(c.strFileName))) << Ansi(c.strRelativePath + c.strFileName);
        // IsSafeEntryPath agrees with CheckEntryPath returning NAME_OK.
        EXPECT_EQ(c.rule == NAME_OK, IsSafeEntryPath(W(c.strRelativePath), W(c.strFileName)));
    }
}

// A product name is a single name, so a backslash is refused as NAME_SEPARATOR, not split.
TEST(EntryName, ProductNameIsOneName)
{
    const NameCase kProducts[] = {
        {u"示例产品", NAME_OK},  {u"KxTest 2", NAME_OK},         {u"", NAME_EMPTY},
        {u"a\\b", NAME_SEPARATOR}, {u"a:b", NAME_RESERVED_CHAR}, {u"NUL", NAME_DEVICE},
        {u"产品.", NAME_TRAILING}, {u"..", NAME_DOTS},
    };
    for (const NameCase& c : kProducts) EXPECT_EQ(c.rule, CheckProductName(W(c.strName))) << Ansi(c.strName);
}

TEST(EntryName, FoldCaseTakesTheUppercaseThatRoundTrips)
{
    const std::pair<char16_t, char16_t> kPairs[] = {
        {u'a', u'A'},        {u'z', u'Z'},        {u'A', u'A'},        {u'0', u'0'},        {u'_', u'_'},
        {u'\u00E9', u'\u00C9'}, {u'\u00FE', u'\u00DE'}, {u'\u00FF', u'\u0178'}, {u'\u00F7', u'\u00F7'},
        {u'\u00DF', u'\u00DF'}, {u'\u0101', u'\u0100'}, {u'\u017E', u'\u017D'}, {u'\u0131', u'\u0131'},
        {u'\u017F', u'\u017F'}, {u'\u00B5', u'\u00B5'}, {u'\u01C6', u'\u01C4'}, {u'\u01C5', u'\u01C5'},
        {u'\u0180', u'\u0243'}, {u'\u03B1', u'\u0391'}, {u'\u03C9', u'\u03A9'}, {u'\u03AC', u'\u0386'},
        {u'\u03C2', u'\u03C2'}, {u'\u0430', u'\u0410'}, {u'\u044F', u'\u042F'}, {u'\u0451', u'\u0401'},
        {u'\u0461', u'\u0460'}, {u'\u04CF', u'\u04C0'}, {u'\u052F', u'\u052E'}, {u'\u1E01', u'\u1E00'},
        {u'\u1EFF', u'\u1EFE'}, {u'\uFF41', u'\uFF21'}, {u'\uFF5A', u'\uFF3A'}, {u'\u4EA7', u'\u4EA7'},
    };
    for (const auto& p : kPairs) EXPECT_EQ(KXCHAR(p.second), FoldCase(KXCHAR(p.first))) << int(p.first);
    // The string overload must fold each unit as the single-unit form does.
    EXPECT_EQ(0, KxStrCmp(W(u"READ.ME ÀÉ ΑΒ АБ ＡＢ"), FoldCase(W(u"Read.me àé αβ аб ａｂ"))));
}

struct SetCase {
    const char* pszName;
    std::vector<std::pair<std::u16string, std::u16string>> adds;
    int nClashAt;  // index of the Add that fails, -1 for none
    int nOther;    // the earlier entry it clashes with
};

TEST(EntryName, PathSetFindsWhatWindowsTakesForOneFile)
{
    const SetCase kSets[] = {
        {"distinct", {{u"", u"a"}, {u"", u"b"}, {u"sub\\", u"a"}, {u"Sub\\", u"b"}}, -1, 0},
        {"same case-blind", {{u"", u"Read.me"}, {u"", u"x"}, {u"", u"read.ME"}}, 2, 0},
        {"non-ASCII case", {{u"", u"ÄÖ.txt"}, {u"", u"äö.TXT"}}, 1, 0},
        {"Cyrillic folder", {{u"ДОК\\", u"a"}, {u"док\\", u"A"}}, 1, 0},
        {"file then folder", {{u"", u"x"}, {u"", u"LIB"}, {u"lib\\", u"y"}}, 2, 1},
        {"folder then file", {{u"Lib\\sub\\", u"y"}, {u"", u"z"}, {u"LIB\\", u"SUB"}}, 2, 0},
        {"ß is no ss", {{u"", u"straße"}, {u"", u"STRASSE"}}, -1, 0},
    };
    for (const SetCase& c : kSets) {
        EntryPathSet set;
        for (size_t i = 0; i < c.adds.size(); ++i) {
            // -7 shows whether Add wrote nOther; it is checked only when Add refuses.
            int nOther = -7;
            bool bAdded = set.Add(W(c.adds[i].first), W(c.adds[i].second), &nOther);
            EXPECT_EQ(int(i) != c.nClashAt, bAdded) << c.pszName << " " << i;
            if (!bAdded) {
                EXPECT_EQ(c.nOther, nOther) << c.pszName;
            }
        }
    }
}

#ifdef _WIN32
// Windows' own table (Wine's under Wine): every unit of the blocks FoldCase
// covers must fold as RtlUpcaseUnicodeChar, which file names are compared by.
// Newer Wine (10) takes its table from Unicode 16, whose new capitals no
// Windows upcase table holds: a unit it folds into such a capital keeps
// Windows' answer, itself.
TEST(EntryName, FoldCaseMatchesTheSystemsUpcaseTable)
{
    // The capital of U+019B (ƛ), added in Unicode 16.0 (2024).
    const unsigned kUnicode16Capitals[] = {0xA7DC};
    auto isUnicode16 = [&](unsigned u) {
        return std::find(std::begin(kUnicode16Capitals), std::end(kUnicode16Capitals), u) != std::end(kUnicode16Capitals);
    };
    typedef WCHAR(WINAPI * Upcase)(WCHAR);
    Upcase upcase = reinterpret_cast<Upcase>(
        reinterpret_cast<void*>(GetProcAddress(GetModuleHandleW(L"ntdll.dll"), "RtlUpcaseUnicodeChar")));
    ASSERT_NE(nullptr, upcase);
    // Latin-1 through Latin Extended-B, Greek, Cyrillic with its supplement, Latin Extended
    // Additional and the fullwidth forms: the blocks the kPairs above sample.
    const std::pair<unsigned, unsigned> kBlocks[] = {
        {0x0000, 0x024F}, {0x0370, 0x03FF}, {0x0400, 0x052F}, {0x1E00, 0x1EFF}, {0xFF00, 0xFFEF}};
    int nDiffer = 0;
    for (const auto& b : kBlocks)
        for (unsigned c = b.first; c <= b.second; ++c)
            if (FoldCase(KXCHAR(c)) != upcase(WCHAR(c)) && !(FoldCase(KXCHAR(c)) == c && isUnicode16(upcase(WCHAR(c))))) {
                ADD_FAILURE() << std::hex << "U+" << c << ": " << unsigned(FoldCase(KXCHAR(c))) << " against the system's "
                              << unsigned(upcase(WCHAR(c)));
                // Stops after 21 mismatches to keep the output readable.
                if (++nDiffer > 20) return;
            }
}
#endif

}  // namespace
