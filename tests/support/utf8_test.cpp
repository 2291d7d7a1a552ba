#include <string.h>

#include <vector>

#include "kxstring.h"
#include "kxtest.h"

namespace {

std::string Encode(const KxText& text)
{
    std::vector<char> out(Utf8Length(text.c_str()) + 1, 'x');
    int n = ToUtf8(text.c_str(), out.data());
    EXPECT_EQ(static_cast<int>(out.size()) - 1, n);
    EXPECT_EQ(0, out.back());
    return std::string(out.data(), n);
}

// Decodes from a heap copy of exactly the bytes and their terminator, so that
// any read past the terminator is a fault the sanitizer reports.
KxText Decode(const std::string& bytes)
{
    char* copy = new char[bytes.size() + 1];
    memcpy(copy, bytes.data(), bytes.size());
    copy[bytes.size()] = 0;
    int count = Utf8CharCount(copy);
    std::vector<KXCHAR> out(count + 1, 'x');
    int n = FromUtf8(copy, out.data(), count + 1);
    delete[] copy;
    EXPECT_EQ(count, n);
    EXPECT_EQ(0, out[n]);
    return KxText(out.data(), n);
}

}  // namespace

TEST(Utf8, EachCodeUnitOnItsOwn)
{
    struct {
        KxText text;
        std::string bytes;
    } cases[] = {
        {KXT(""), ""},
        {KXT("a"), "a"},
        {KxText(1, KXCHAR(0x7F)), "\x7F"},
        {KxText(1, KXCHAR(0x80)), "\xC2\x80"},
        {KXT("\u00E9\u4E2D"), "\xC3\xA9\xE4\xB8\xAD"},
        {KxText(1, KXCHAR(0x7FF)), "\xDF\xBF"},
        {KxText(1, KXCHAR(0x800)), "\xE0\xA0\x80"},
        {KxText(1, KXCHAR(0xFFFF)), "\xEF\xBF\xBF"},
        // A surrogate pair: two three-byte groups, one per half.
        {KxText{KXCHAR(0xD83D), KXCHAR(0xDE00)}, "\xED\xA0\xBD\xED\xB8\x80"},
    };
    for (auto& c : cases) {
        EXPECT_EQ(static_cast<int>(c.bytes.size()), Utf8Length(c.text.c_str()));
        EXPECT_EQ(c.bytes, Encode(c.text));
        EXPECT_EQ(c.text, Decode(c.bytes));
    }
}

TEST(Utf8, NullTextIsEmpty)
{
    char out[1] = {'x'};
    EXPECT_EQ(0, Utf8Length(nullptr));
    EXPECT_EQ(0, ToUtf8(nullptr, out));
    EXPECT_EQ(0, out[0]);
    EXPECT_EQ(0, Utf8CharCount(nullptr));
    KXCHAR w[2] = {'x', 'x'};
    EXPECT_EQ(0, FromUtf8(nullptr, w, 2));
    EXPECT_EQ(0, w[0]);
}

TEST(Utf8, BytesF0ToFFGiveNoUnit)
{
    EXPECT_EQ(KxText(KXT("ab")), Decode("a\xF0"
                                        "b"));
    EXPECT_EQ(KxText(KXT("ab")), Decode("a\xF5\xFF"
                                        "b"));
    EXPECT_EQ(2, Utf8CharCount("a\xF8\xFE"
                               "b"));
}

TEST(Utf8, LeadBytesDecideTheLengthWhateverFollows)
{
    // The decoding trusts the lead byte: continuation bits are not checked.
    EXPECT_EQ(KxText(1, KXCHAR(((0xC3 & 0x1F) << 6) + ('A' & 0x3F))), Decode("\xC3"
                                                                             "A"));
    EXPECT_EQ(1, Utf8CharCount("\xE4"
                               "ab"));
}

TEST(Utf8, SequenceCutShortEndsAtTheTerminator)
{
    // Bytes after the terminator must never be read (the sanitizer watches the
    // heap copy Decode makes).
    EXPECT_EQ(KxText(KXT("a")), Decode("a\xC3"));
    EXPECT_EQ(KxText(KXT("a")), Decode("a\xE4"));
    EXPECT_EQ(KxText(KXT("a")), Decode("a\xE4\xB8"));
    // Inside a larger buffer: the zero ends the text even mid-sequence.
    const char text[] = "a\xE4\0\xB8\xAD"
                        "b";
    EXPECT_EQ(1, Utf8CharCount(text));
    KXCHAR out[8];
    EXPECT_EQ(1, FromUtf8(text, out, 8));
    EXPECT_EQ('a', out[0]);
    EXPECT_EQ(0, out[1]);
}

TEST(Utf8, CapacityLimitsTheOutput)
{
    KXCHAR out[3] = {'x', 'x', 'x'};
    EXPECT_EQ(1, FromUtf8("abc", out, 2));
    EXPECT_EQ('a', out[0]);
    EXPECT_EQ(0, out[1]);
    EXPECT_EQ('x', out[2]);
    EXPECT_EQ(0, FromUtf8("abc", out, 1));
    EXPECT_EQ(0, out[0]);
    EXPECT_EQ(0, FromUtf8("abc", out, 0));
}
