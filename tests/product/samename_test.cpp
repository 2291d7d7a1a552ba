// The one name comparison both programs use: Windows' letter-case rule,
// natively as on Windows.
#include <gtest/gtest.h>
#include "samename.h"

namespace {

KxStringW K(const char16_t* psz)
{
    return KxStringW(reinterpret_cast<const KXCHAR*>(psz));
}

TEST(SameName, WindowsLetterCaseRule)
{
    const struct {
        const char16_t* a;
        const char16_t* b;
        bool bSame;
    } cases[] = {
        {u"Setup.EXE", u"setup.exe", true},
        {u"abc", u"abd", false},
        {u"abc", u"ab", false},
        // Latin-1 and Latin Extended: É é, Ÿ ÿ, Ā ā; ß is no SS, ı no I, ſ no s.
        {u"ÉCOLE.txt", u"école.TXT", true},
        {u"Ÿ", u"ÿ", true},
        {u"Ā", u"ā", true},
        {u"STRAßE", u"STRASSE", false},
        {u"ı", u"I", false},
        {u"ſ", u"s", false},
        // µ (micro) is not Greek mu.
        {u"µ", u"Μ", false},
        // Greek: Σ σ the same, final ς stands for itself.
        {u"ΑΒΓΣ", u"αβγσ", true},
        {u"Σ", u"ς", false},
        // Cyrillic: Д д, Ё ё.
        {u"ДАННЫЕ", u"данные", true},
        {u"Ё", u"ё", true},
        // Fullwidth forms: Ａ ａ.
        {u"ＡＢＣ", u"ａｂｃ", true},
        {u"Ａ", u"A", false},
        // Other scripts compare as written.
        {u"示例", u"示例", true},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(c.bSame, SameName(K(c.a), K(c.b))) << KxStringA(K(c.a)).GetString();
        EXPECT_EQ(c.bSame, SameName(K(c.b), K(c.a))) << KxStringA(K(c.b)).GetString();
    }
}

TEST(SameName, SameFolderIgnoresCaseAndOneTrailingBackslash)
{
    const struct {
        const char16_t* a;
        const char16_t* b;
        bool bSame;
    } cases[] = {
        {u"C:\\Program Files\\示例\\", u"c:\\program files\\示例", true},
        {u"C:\\ДАННЫЕ", u"c:\\данные\\", true},
        {u"C:\\A\\", u"C:\\A\\", true},
        {u"C:\\A\\", u"C:\\A\\B\\", false},
        {u"C:\\A", u"C:\\AB", false},
        {u"C:\\A\\\\", u"C:\\A", false},
    };
    for (const auto& c : cases) EXPECT_EQ(c.bSame, SameFolder(K(c.a), K(c.b))) << KxStringA(K(c.a)).GetString();
}

TEST(SameName, WithBackslashAddsOne)
{
    EXPECT_EQ(KxStrCmp(KXT("C:\\A\\"), WithBackslash(K(u"C:\\A")).GetString()), 0);
    EXPECT_EQ(KxStrCmp(KXT("C:\\A\\"), WithBackslash(K(u"C:\\A\\")).GetString()), 0);
    EXPECT_TRUE(WithBackslash(KxStringW()).IsEmpty());
}

}  // namespace
