/*
 * These tests check KxIniFile and KxSection: loading a document from bytes, whether ANSI or marked
 * UTF-16LE, and then looking up sections and keys. Names are compared without regard to case or
 * surrounding spaces, values come back trimmed, and lines end only at CR LF. Lookups go through
 * ExpectLookups, which passes the default "  dflt " and starts the output as "unchanged". That way
 * both the found flag and the text left in the output are checked.
 */
#include <string>
#include <vector>

#include "kxini.h"
#include "kxtest.h"

namespace {

struct Lookup {
    const KXCHAR* section;
    const KXCHAR* key;
    bool found;
    // A key missing from a section that exists yields "dflt", the trimmed default. Only a missing
    // section leaves the default untrimmed.
    const KXCHAR* value;  // the value, or the default handed back
};

void Load(KxIniFile& ini, const std::string& bytes)
{
    // The buffer's length is passed as an int, and the result is not checked here.
    ini.LoadFromBuffer(bytes.data(), static_cast<int>(bytes.size()));
}

// The UTF-16LE bytes of text behind the mark FF FE.
std::string Utf16Marked(const KxText& text)
{
    std::string bytes("\xFF\xFE");
    for (KXCHAR c : text) {
        // Each unit is written low byte first. For example, 0x4E2D becomes the bytes 2D 4E.
        bytes += static_cast<char>(c & 0xFF);
        bytes += static_cast<char>(c >> 8);
    }
    return bytes;
}

void ExpectLookups(KxIniFile& ini, const std::vector<Lookup>& lookups)
{
    for (const Lookup& l : lookups) {
        // A lookup that never wrote to out would still show "unchanged" and fail the comparison.
        KxStringW out(KXT("unchanged"));
        SCOPED_TRACE(std::string(KxStringA(l.section)) + "/" + std::string(KxStringA(l.key)));
        EXPECT_EQ(l.found, ini.GetString(l.section, l.key, KXT("  dflt "), out));
        EXPECT_EQ(KxText(l.value), Text(out));
    }
}

}  // namespace

// The lines before any section are dropped, and a later key in the same section wins. The text
// splits at the first "=". A line with ";" or with no "=" is not a key. A header that repeats a
// section, ignoring case, adds nothing, and neither do the keys under it. A header with no closing
// bracket still opens its section.
TEST(Ini, HeadersKeysAndComments)
{
    KxIniFile ini;
    Load(ini,
         "x=1 before any section\r\n"
         "[FileCount]\r\n"
         "Count=3\r\n"
         "[ FileInfo0 ]\r\n"
         "  Name =  Setup.EXE  \r\n"
         "a = b = c\r\n"
         "; x=1\r\n"
         "no equals sign\r\n"
         "Name=second wins\r\n"
         "[fileinfo0]\r\n"
         "Name=repeated header\r\n"
         "Extra=dropped\r\n"
         "[FileInfo1\r\n"
         "k=open bracket\r\n"
         "[]\r\n"
         "lost=1\r\n"
         "[Last]\r\n"
         "end=no line end");
    EXPECT_EQ(5, ini.GetSectionCount());  // filecount, fileinfo0, fileinfo1, "", last
    EXPECT_EQ(3, ini.GetInt(KXT("filecount"), KXT("COUNT")));
    EXPECT_EQ(3, ini.GetFileCount());
    ExpectLookups(ini, {
                           {KXT("FILEINFO0"), KXT("name"), true, KXT("second wins")},
                           {KXT(" FileInfo0 "), KXT(" a "), true, KXT("b = c")},
                           {KXT("FileInfo0"), KXT("Extra"), false, KXT("dflt")},
                           {KXT("FileInfo0"), KXT("; x"), false, KXT("dflt")},
                           {KXT("FileInfo1"), KXT("k"), true, KXT("open bracket")},
                           {KXT(""), KXT("lost"), false, KXT("dflt")},
                           {KXT("Last"), KXT("end"), true, KXT("no line end")},
                           // A missing section hands the default back untrimmed.
                           {KXT("nosuch"), KXT("x"), false, KXT("  dflt ")},
                           // Null names are empty ones: the section of "[]" exists.
                           {nullptr, nullptr, false, KXT("dflt")},
                       });
}

// A lone LF does not end a line, and a lone CR stays in the value. Blank CR LF lines are skipped.
TEST(Ini, OnlyCrLfEndsALine)
{
    struct {
        const char* text;
        const KXCHAR* value;  // of section s, key k
    } cases[] = {
        {"[s]\nk=v\n", nullptr},             // one line: the header swallows the rest
        {"[s]\r\nk=v\rw\r\n", KXT("v\rw")},  // a lone CR stays in the value
        {"[s]\r\n\r\n\r\nk=v", KXT("v")},
    };
    for (auto& c : cases) {
        KxIniFile ini;
        Load(ini, c.text);
        KxStringW out;
        EXPECT_EQ(c.value != nullptr, ini.GetString(KXT("s"), KXT("k"), KXT(""), out)) << c.text;
        if (c.value) {
            EXPECT_EQ(KxText(c.value), Text(out));
        }
    }
}

TEST(Ini, Utf16WithMarkAndAnsiGiveTheSameDocument)
{
    const KxText text = KXT("[S]\r\nk=v\r\nname=\u4E2D\u6587");
    std::string marked = Utf16Marked(text);
    // The extra byte cannot form a whole unit and is ignored.
    std::string odd = marked + "\x41";                         // a last byte that is no whole unit
    std::string ansi = "[S]\r\nk=v\r\nname=\xD6\xD0\xCE\xC4";  // GBK bytes
    // Whether the bytes are UTF-16 or ANSI, loading must produce the same document, including the
    // Chinese value.
    for (const std::string* bytes : {&marked, &odd, &ansi}) {
        KxIniFile ini;
        Load(ini, *bytes);
        ExpectLookups(ini, {{KXT("S"), KXT("k"), true, KXT("v")},
                            {KXT("s"), KXT("NAME"), true, KXT("\u4E2D\u6587")}});
    }
}

TEST(Ini, TextEndsAtTheFirstZero)
{
    // The explicit length keeps the inner zero, which the const char* constructor would stop at.
    std::string ansi("[S]\r\nk=v\0\r\nj=w", 15);
    KxText wide = KXT("[S]\r\nk=v");
    wide += KXCHAR(0);
    wide += KXT("\r\nj=w");
    for (const std::string& bytes : {ansi, Utf16Marked(wide)}) {
        KxIniFile ini;
        Load(ini, bytes);
        // In both encodings the text after the zero is never read, so j is absent.
        ExpectLookups(ini, {{KXT("S"), KXT("k"), true, KXT("v")}, {KXT("S"), KXT("j"), false, KXT("dflt")}});
    }
}

TEST(Ini, ByteOrderMarkOfUtf8IsNotRecognised)
{
    KxIniFile ini;
    // The bytes EF BB BF stay at the front of the first line, so "[S]" is not a header and only
    // section T exists.
    Load(ini, "\xEF\xBB\xBF[S]\r\nk=v\r\n[T]\r\nk=w");
    KxStringW out;
    // The first line is no header: its bytes come before "[".
    EXPECT_FALSE(ini.GetString(KXT("S"), KXT("k"), KXT(""), out));
    EXPECT_TRUE(ini.GetString(KXT("T"), KXT("k"), KXT(""), out));
}

TEST(Ini, EmptyAndShortBuffers)
{
    // An empty buffer, a single byte, a bare mark, and a mark followed by half a unit each give a
    // document with no sections.
    for (const std::string& bytes : {std::string(), std::string("\xFF"), std::string("\xFF\xFE"),
                                     std::string("\xFF\xFE\x5B")}) {
        KxIniFile ini;
        Load(ini, bytes);
        EXPECT_EQ(0, ini.GetSectionCount());
        EXPECT_EQ(0, ini.GetFileCount());
    }
    KxIniFile ini;
    EXPECT_EQ(0, ini.LoadFromBuffer(nullptr, 0));
}

// Only an optional sign and the leading decimal digits count, so "0x10" reads as 0. Values outside
// the int range are clamped to INT_MAX or INT_MIN. INT_MIN is written as -2147483647 - 1 because
// 2147483648 is not an int literal.
TEST(Ini, GetIntReadsLeadingDecimal)
{
    struct {
        const char* value;
        int expected;
    } cases[] = {
        {"12abc", 12},
        {"-7", -7},
        {"", 0},
        {"+42", 42},
        {"abc", 0},
        {"0x10", 0},
        {"2147483647", 2147483647},
        {"2147483648", 2147483647},  // clamped
        {"-2147483648", -2147483647 - 1},
        {"-99999999999999999999", -2147483647 - 1},
    };
    for (auto& c : cases) {
        KxIniFile ini;
        Load(ini, std::string("[s]\r\nn=") + c.value);
        EXPECT_EQ(c.expected, ini.GetInt(KXT("s"), KXT("n"))) << c.value;
    }
    KxIniFile ini;
    Load(ini, "[FileCount]\r\nCount=#error");
    // A missing key and a Count that is not a number both read as 0.
    EXPECT_EQ(0, ini.GetInt(KXT("s"), KXT("missing")));
    EXPECT_EQ(0, ini.GetFileCount());
}

// SetValue trims the key and compares it without regard to case, so "key" replaces "  KeY "
// instead of adding a second value. GetValue trims the default it hands back.
TEST(IniSection, SetValueNormalisesKeyAndTrimsValue)
{
    KxSection section(KXT("Name"));
    section.SetValue(KXT("  KeY "), KXT("  Value  "));
    section.SetValue(KXT("key"), KXT(" Replaced"));
    EXPECT_EQ(1, section.GetValueCount());
    KxStringW out;
    EXPECT_TRUE(section.GetValue(KXT("KEY"), out, KXT("d")));
    EXPECT_EQ(KxText(KXT("Replaced")), Text(out));
    EXPECT_FALSE(section.GetValue(KXT("other"), out, KXT("  d  ")));
    EXPECT_EQ(KxText(KXT("d")), Text(out));
}
