/*
 * Tests KxStringW, with 16-bit code units, and KxStringA, with narrow bytes in code page 936. It
 * covers the shared static block behind every empty string, reference-counted sharing with copy on
 * write, and blocks sized to exactly their text. It also covers in-place appends only when a block
 * is unshared with room, clamped substrings, trimming, lowering and conversion between the two
 * types.
 */
#include <limits.h>

#include "kxstring.h"
#include "kxtest.h"

TEST(Types, CodeUnitIs16Bits) { EXPECT_EQ(2u, sizeof(KXCHAR)); }

TEST(StringEmpty, EveryEmptyStringIsTheStaticBlock)
{
    KxStringW fromDefault;
    KxStringW fromNullWide(static_cast<const KXCHAR*>(nullptr));
    KxStringW fromEmptyWide(KXT(""));
    KxStringW fromNullNarrow(static_cast<const char*>(nullptr));
    KxStringW fromEmptyNarrow("");
    // Values below 0x10000 are resource numbers, never read as text.
    KxStringW fromResourceId(reinterpret_cast<const char*>(static_cast<uintptr_t>(0x1234)));
    KxStringW emptied(KXT("abc"));
    emptied.Empty();
    KxStringW copied(fromDefault);
    for (const KxStringW* s : {&fromNullWide, &fromEmptyWide, &fromNullNarrow, &fromEmptyNarrow, &fromResourceId,
                               &emptied, &copied}) {
        // Every form of empty ends up on the same static block, which is marked by
        // KX_STRING_STATIC_REFS rather than by a real count.
        EXPECT_EQ(fromDefault.GetString(), s->GetString());
        EXPECT_EQ(KX_STRING_STATIC_REFS, s->GetRefCount());
        EXPECT_EQ(0, s->GetLength());
        EXPECT_TRUE(s->IsEmpty());
        EXPECT_EQ(0, s->GetString()[0]);
    }
    // a1 is default-constructed and serves as the reference empty block for the narrow type.
    KxStringA a1, a2(static_cast<const KXCHAR*>(nullptr)), a3(KXT("")), a4("");
    for (const KxStringA* s : {&a2, &a3, &a4}) {
        EXPECT_EQ(a1.GetString(), s->GetString());
        EXPECT_EQ(KX_STRING_STATIC_REFS, s->GetRefCount());
    }
}

TEST(StringSharing, CopiesShareAndWritesUnshare)
{
    KxStringW a(KXT("hello"));
    EXPECT_EQ(1, a.GetRefCount());
    KxStringW b(a);
    KxStringW c;
    c = a;
    EXPECT_EQ(a.GetString(), b.GetString());
    EXPECT_EQ(a.GetString(), c.GetString());
    // Copy construction and assignment share one block, so its count is 3.
    EXPECT_EQ(3, a.GetRefCount());

    // GetBuffer on a shared block first gives b its own copy, so a and c keep "hello".
    b.GetBuffer()[0] = 'j';
    EXPECT_EQ(KxText(KXT("jello")), Text(b));
    EXPECT_EQ(KxText(KXT("hello")), Text(a));
    EXPECT_NE(a.GetString(), b.GetString());
    EXPECT_EQ(2, a.GetRefCount());
    EXPECT_EQ(1, b.GetRefCount());
    // The copy is sized to the 5 units of the text, with no spare room.
    EXPECT_EQ(5, b.GetCapacity());

    c = c;  // self-assignment changes nothing
    EXPECT_EQ(2, c.GetRefCount());
    c.Empty();
    // Emptying c drops its share and leaves a as the only owner.
    EXPECT_EQ(1, a.GetRefCount());
}

TEST(StringSizing, BlocksHoldExactlyTheirText)
{
    KxStringW s(KXT("abc"));
    EXPECT_EQ(3, s.GetCapacity());
    s += KXT("de");
    // Appending to a full block reallocates to exactly the new length, 3 + 2 = 5.
    EXPECT_EQ(5, s.GetCapacity());
    EXPECT_EQ(KxText(KXT("abcde")), Text(s));
    s += 'f';
    EXPECT_EQ(6, s.GetCapacity());
    KxStringW repeated(KXCHAR('\\'), 3);
    EXPECT_EQ(KxText(KXT("\\\\\\")), Text(repeated));
    EXPECT_EQ(3, repeated.GetCapacity());
    EXPECT_TRUE(KxStringW(KXCHAR('x'), 0).IsEmpty());
    EXPECT_EQ(KxText(KXT("ab")), Text(KxStringW(KXT("abcdef"), 2)));
}

TEST(StringAppend, FitsInPlaceWhenUnsharedWithRoom)
{
    KxStringW s(KXT("abc   "));
    // TrimRight only shortens the length, so the block keeps room for three more units.
    s.TrimRight();  // length 3, capacity 6
    const KXCHAR* before = s.GetString();
    s += KXT("xy");
    // Two units fit in the spare room of an unshared block, so the pointer does not change.
    EXPECT_EQ(before, s.GetString());
    EXPECT_EQ(KxText(KXT("abcxy")), Text(s));
    EXPECT_EQ(6, s.GetCapacity());
    s += KXT("12");  // 7 > 6: a new block of exactly 7
    EXPECT_EQ(KxText(KXT("abcxy12")), Text(s));
    EXPECT_EQ(7, s.GetCapacity());
}

TEST(StringAppend, SharedBlockIsNeverWritten)
{
    KxStringW s(KXT("abc   "));
    s.TrimRight();
    KxStringW t(s);
    // t shares the block, so s gets a new block despite the room, t keeps "abc", and t's count
    // drops to 1.
    s += KXT("x");
    EXPECT_EQ(KxText(KXT("abcx")), Text(s));
    EXPECT_EQ(KxText(KXT("abc")), Text(t));
    EXPECT_EQ(1, t.GetRefCount());
}

TEST(StringAppend, SelfAndEmptyAndNull)
{
    KxStringW s(KXT("ab"));
    s += s;
    EXPECT_EQ(KxText(KXT("abab")), Text(s));
    // Null wide and narrow pointers and the empty string all append nothing.
    s += static_cast<const KXCHAR*>(nullptr);
    s += KXT("");
    s += static_cast<const char*>(nullptr);
    EXPECT_EQ(KxText(KXT("abab")), Text(s));
    KxStringW e;
    e += KXT("");
    // Appending nothing to an empty string keeps it on the static block.
    EXPECT_EQ(KX_STRING_STATIC_REFS, e.GetRefCount());
}

TEST(StringAppend, AppendIntGivesSignedDecimal)
{
    struct {
        int value;
        const KXCHAR* expected;
    } cases[] = {{-5, KXT("x-5")}, {0, KXT("x0")}, {1200, KXT("x1200")}, {INT_MAX, KXT("x2147483647")}, {INT_MIN, KXT("x-2147483648")}};
    // INT_MIN is included because its magnitude does not fit in a positive int.
    for (auto& c : cases) {
        KxStringW s(KXT("x"));
        s.AppendInt(c.value);
        EXPECT_EQ(KxText(c.expected), Text(s)) << c.value;
    }
    KxStringA a("n=");
    a.AppendInt(-42);
    EXPECT_EQ("n=-42", Bytes(a));
}

TEST(StringSubstrings, LeftRightMid)
{
    KxStringW s(KXT("abcdef"));
    struct {
        KxStringW result;
        const KXCHAR* expected;
    } cases[] = {
        {s.Left(0), KXT("")},
        {s.Left(-3), KXT("")},
        {s.Left(2), KXT("ab")},
        {s.Right(0), KXT("")},
        {s.Right(2), KXT("ef")},
        {s.Mid(2, 10), KXT("cdef")},
        {s.Mid(7, 1), KXT("")},
        {s.Mid(6, 1), KXT("")},
        {s.Mid(-1, 2), KXT("ab")},
        {s.Mid(1, -2), KXT("")},
        {s.Mid(1, 3), KXT("bcd")},
        {s.Mid(2, INT_MAX), KXT("cdef")},
        {KxStringW(KXT("abcd")).Mid(5, 3), KXT("")},
    };
    // Out-of-range arguments are clamped: a negative start counts from 0, a negative count or a
    // start at or past the end gives empty, and a count beyond the end stops there, even INT_MAX.
    for (auto& c : cases) EXPECT_EQ(KxText(c.expected), Text(c.result));
    // Empty substrings come from the static block, not from a new allocation.
    EXPECT_EQ(KX_STRING_STATIC_REFS, s.Left(0).GetRefCount());
    EXPECT_EQ(KX_STRING_STATIC_REFS, s.Right(0).GetRefCount());
}

TEST(StringSubstrings, WholeTextSharesTheBlock)
{
    KxStringW s(KXT("abcdef"));
    auto expectShared = [&](const KxStringW& whole) {
        EXPECT_EQ(s.GetString(), whole.GetString());
        // The temporary holding the whole text is a second owner of s's block.
        EXPECT_EQ(2, s.GetRefCount());
    };
    expectShared(s.Left(6));
    expectShared(s.Left(100));
    expectShared(s.Right(6));
    expectShared(s.Right(7));
    expectShared(s.Mid(0, 6));
    expectShared(s.Mid(0, 99));
    // Each temporary has been destroyed by now, so s is the sole owner again.
    EXPECT_EQ(1, s.GetRefCount());
}

TEST(StringTrim, WhiteSpaceRules)
{
    struct {
        const KXCHAR* text;
        const KXCHAR* left;
        const KXCHAR* right;
    } cases[] = {
        {KXT("  \t x y \r\n"), KXT("x y \r\n"), KXT("  \t x y")},
        {KXT("abc"), KXT("abc"), KXT("abc")},
        {KXT(" \t\r\n\v\f"), KXT(""), KXT("")},
        {KXT("a \tb"), KXT("a \tb"), KXT("a \tb")},
    };
    // Leading or trailing space, tab, CR, LF, VT and FF are removed from one side only, and inner
    // white space stays.
    for (auto& c : cases) {
        KxStringW l(c.text), r(c.text);
        l.TrimLeft();
        r.TrimRight();
        EXPECT_EQ(KxText(c.left), Text(l));
        EXPECT_EQ(KxText(c.right), Text(r));
    }
}

TEST(StringTrim, TrimRightKeepsTheBlockAndUnsharesFirst)
{
    KxStringW s(KXT("   "));
    KxStringW shared(s);
    s.TrimRight();
    EXPECT_EQ(0, s.GetLength());
    // The shared block is copied before trimming, and the copy keeps its three units of capacity
    // at length 0.
    EXPECT_EQ(3, s.GetCapacity());  // its own block, emptied
    EXPECT_EQ(KxText(KXT("   ")), Text(shared));
}

TEST(StringLower, MakeLowerUnsharesAndLowersInPlace)
{
    KxStringW s(KXT("FileInfo12 ABC"));
    KxStringW shared(s);
    // Only the letters change, while digits and the space stay; shared keeps the original because
    // s was unshared first.
    s.MakeLower();
    EXPECT_EQ(KxText(KXT("fileinfo12 abc")), Text(s));
    EXPECT_EQ(KxText(KXT("FileInfo12 ABC")), Text(shared));
}

TEST(StringAnsi, ConvertsThroughCodePage936)
{
    // "中文" in GBK.
    const char gbk[] = "\xD6\xD0\xCE\xC4";
    // Narrow input is converted as code page 936, here four bytes into two code units, and the
    // block holds exactly those two.
    KxStringW w(gbk);
    EXPECT_EQ(KxText(KXT("\u4E2D\u6587")), Text(w));
    EXPECT_EQ(2, w.GetCapacity());
    KxStringA a(KXT("\u4E2D\u6587 x"));
    EXPECT_EQ(std::string("\xD6\xD0\xCE\xC4 x"), Bytes(a));
    KxStringA b;
    b = KXT("abc");
    // Narrow text appended to a KxStringA is kept as bytes in that code page, unchanged.
    b += "\xD6\xD0";
    EXPECT_EQ(std::string("abc\xD6\xD0"), Bytes(b));
    KxStringW appended(KXT("x"));
    appended += gbk;
    EXPECT_EQ(KxText(KXT("x\u4E2D\u6587")), Text(appended));
    KxStringW assigned;
    assigned = "plain";
    EXPECT_EQ(KxText(KXT("plain")), Text(assigned));
}

TEST(StringAnsi, CharacterMissingFromTheCodePageBecomesQuestionMark)
{
    // Thai is not in GBK.
    KxStringA a(KXT("a\u0E01b"));
    EXPECT_EQ("a?b", Bytes(a));
}

TEST(StringHelpers, LengthAndCompare)
{
    EXPECT_EQ(3, KxStrLen(KXT("abc")));
    EXPECT_EQ(0, KxStrCmp(KXT("abc"), KXT("abc")));
    // The sign follows the first differing unit or the shorter string, with no case folding;
    // EXPECT_GT(0, x) checks that x < 0.
    EXPECT_GT(0, KxStrCmp(KXT("ab"), KXT("abc")));
    EXPECT_LT(0, KxStrCmp(KXT("b"), KXT("abc")));
    EXPECT_NE(0, KxStrCmp(KXT("ABC"), KXT("abc")));
    EXPECT_TRUE(KxIsSpace(' ') && KxIsSpace('\t') && KxIsSpace('\r') && KxIsSpace('\n') && KxIsSpace(0x0B) &&
                KxIsSpace(0x0C));
    // The terminating zero does not count as white space.
    EXPECT_FALSE(KxIsSpace('x') || KxIsSpace(0));
}
