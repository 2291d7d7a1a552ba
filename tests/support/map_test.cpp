/*
 * Tests KxMap with KxStringW keys: the times-33 hash, bucket choice modulo the table size (17 by
 * default), ASCII-case-insensitive key comparison, enumeration order, a stdout warning on long
 * chains, pooled association blocks, and how stored values are kept and released.
 */
#include <string>
#include <vector>

#include "kxmap.h"
#include "kxtest.h"

namespace {

typedef KxMap<KxStringW, const KxStringW&, KxStringW, const KxStringW&> StringMap;
typedef KxMap<KxStringW, const KxStringW&, int*, int*> PointerMap;

// Collects keys in the map's own enumeration order, which the tests compare against the expected
// bucket and chain layout.
std::vector<KxText> Keys(const StringMap& map)
{
    std::vector<KxText> keys;
    for (auto* a = map.GetFirstAssoc(); a; a = map.GetNextAssoc(a)) keys.push_back(Text(a->key));
    return keys;
}

int Count(const std::string& text, const std::string& what)
{
    int n = 0;
    // Searching again from at + 1 also counts overlapping occurrences.
    for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) n++;
    return n;
}

}  // namespace

TEST(Map, HashIsTimes33OverTheCodeUnits)
{
    struct {
        const KXCHAR* key;
        UINT hash;
    } cases[] = {
        {KXT(""), 0},
        {KXT("a"), 97},
        {KXT("ab"), 97 * 33 + 98},
        {KXT("AB"), 65 * 33 + 66},  // case matters to the hash
        {KXT("\u4E2D"), 0x4E2D},
        // Unsigned 32-bit wrap-around: 33^7 * 'z' already exceeds 2^32.
        {KXT("zzzzzzzz"), [] {
             UINT h = 0;
             // h is an unsigned 32-bit UINT, so the product wraps and the test expects the wrapped
             // value.
             for (int i = 0; i < 8; i++) h = h * 33 + 'z';
             return h;
         }()},
    };
    for (auto& c : cases) EXPECT_EQ(c.hash, KxHashKey(KxStringW(c.key)));
}

TEST(Map, LookupInAnUnwrittenMapReportsTheBucketOnly)
{
    StringMap map;
    UINT bucket = 99;
    EXPECT_EQ(nullptr, map.GetAssocAt(KxStringW(KXT("ab")), bucket));
    // The bucket is still reported: "ab" hashes to 97 * 33 + 98 = 3299, and 3299 % 17 = 1.
    EXPECT_EQ(3299u % 17, bucket);
    EXPECT_EQ(1u, bucket);
    KxStringW value;
    EXPECT_FALSE(map.Lookup(KxStringW(KXT("ab")), value));
    // A failed lookup never creates the table, so the map stays unallocated.
    EXPECT_FALSE(map.HasHashTable());
    EXPECT_EQ(0, map.GetCount());
}

TEST(Map, InsertLookupReplaceAndCaseOfKeys)
{
    StringMap map;
    map[KxStringW(KXT("key"))] = KXT("one");
    // Assigning through operator[] again replaces the value under the same key rather than adding
    // a second one.
    map[KxStringW(KXT("key"))] = KXT("two");
    // A missing key is inserted with an empty value, which is returned by reference.
    KxStringW& fresh = map[KxStringW(KXT("new"))];
    EXPECT_TRUE(fresh.IsEmpty());
    EXPECT_EQ(2, map.GetCount());
    KxStringW out;
    EXPECT_TRUE(map.Lookup(KxStringW(KXT("key")), out));
    EXPECT_EQ(KxText(KXT("two")), Text(out));
    // ASCII case is ignored by the comparison, but "KEY" hashes elsewhere.
    EXPECT_FALSE(map.Lookup(KxStringW(KXT("KEY")), out));
    EXPECT_FALSE(map.Lookup(KxStringW(KXT("ke")), out));
}

TEST(Map, ComparisonIgnoresAsciiCaseOnly)
{
    struct {
        const KXCHAR* a;
        const KXCHAR* b;
        bool equal;
    } cases[] = {
        {KXT("abc"), KXT("ABC"), true},
        {KXT("a[z"), KXT("A[Z"), true},
        {KXT("a"), KXT("ab"), false},
        {KXT("@"), KXT("`"), false},  // 0x40 and 0x60 differ
        {KXT("\u00E9"), KXT("\u00C9"), false},
        {KXT(""), KXT(""), true},
    };
    for (auto& c : cases) EXPECT_EQ(c.equal, KxKeysEqual(KxStringW(c.a), KxStringW(c.b)));
    // In one bucket the comparison alone decides.
    StringMap map;
    // With one bucket every key lands in the same chain, so the hash plays no part.
    map.InitHashTable(1);
    map[KxStringW(KXT("Key"))] = KXT("v");
    KxStringW out;
    EXPECT_TRUE(map.Lookup(KxStringW(KXT("kEY")), out));
}

TEST(Map, EnumerationByBucketThenChainFront)
{
    StringMap one;
    one.InitHashTable(1);
    one[KxStringW(KXT("a"))] = KXT("1");
    one[KxStringW(KXT("b"))] = KXT("2");
    // New associations go to the front of their chain, so "b", inserted last, comes first.
    EXPECT_EQ(std::vector<KxText>({KXT("b"), KXT("a")}), Keys(one));

    StringMap map;  // 17 buckets: "b" 98%17=13, "a" 97%17=12, "ab" 1, "r" 114%17=12
    for (const KXCHAR* k : {KXT("b"), KXT("a"), KXT("ab"), KXT("r")}) map[KxStringW(k)] = k;
    // Buckets are walked in ascending order, and within bucket 12 "r" precedes "a" because it was
    // inserted later.
    EXPECT_EQ(std::vector<KxText>({KXT("ab"), KXT("r"), KXT("a"), KXT("b")}), Keys(map));
}

TEST(Map, LongChainsWarnOncePerAssociationBeyondThe30th)
{
    StringMap map;
    // One bucket makes all 31 keys a single chain, with "k30" at its front and "k0" at its end.
    map.InitHashTable(1);
    std::string inserting = StdoutOf([&] {
        for (int i = 0; i < 31; i++) {
            KxStringW key(KXT("k"));
            key.AppendInt(i);
            map[key] = key;
        }
    });
    // Inserting the 31st key walks 30 others: no warning yet.
    EXPECT_EQ(0, Count(inserting, "warning: unreasonable hash key!\r\n"));
    KxStringW out;
    // "k0" sits behind 30 others, so this lookup passes the 30th association once and warns once.
    std::string first = StdoutOf([&] { EXPECT_TRUE(map.Lookup(KxStringW(KXT("k0")), out)); });
    EXPECT_EQ(1, Count(first, "warning: unreasonable hash key!\r\n")) << first;
    // A missing key walks the whole chain and also warns once.
    std::string missing = StdoutOf([&] { EXPECT_FALSE(map.Lookup(KxStringW(KXT("none")), out)); });
    EXPECT_EQ(1, Count(missing, "warning: unreasonable hash key!"));
    std::string latest = StdoutOf([&] { EXPECT_TRUE(map.Lookup(KxStringW(KXT("k30")), out)); });
    EXPECT_EQ("", latest);
}

TEST(Map, AssociationsPooledAndReleased)
{
    KxStringW value(KXT("shared value"));
    KxStringW key(KXT("shared key"));
    StringMap map;
    for (int i = 0; i < 11; i++) {
        KxStringW k(key);
        k.AppendInt(i);
        map[k] = value;
    }
    // 11 associations need more than one pool block but fit in two.
    EXPECT_EQ(2, map.GetBlockCount());
    // Each of the 11 stored values shares one block with value itself, so the count is 1 + 11.
    EXPECT_EQ(12, value.GetRefCount());
    map.RemoveAll();
    EXPECT_EQ(1, value.GetRefCount());
    EXPECT_EQ(0, map.GetCount());
    // RemoveAll frees the pool blocks and the table and releases every stored value.
    EXPECT_EQ(0, map.GetBlockCount());
    EXPECT_FALSE(map.HasHashTable());
    // Usable again, with the same bucket count.
    map[key] = value;
    EXPECT_EQ(17u, map.GetHashTableSize());
    EXPECT_EQ(1, map.GetCount());
}

TEST(Map, PointerValuesStartNullAndAreLeftToTheirOwner)
{
    int target = 5;
    {
        PointerMap map;
        // A new pointer value starts as null; the map stores only the pointer, and target is
        // unchanged after the map is destroyed.
        EXPECT_EQ(nullptr, map[KxStringW(KXT("p"))]);
        map[KxStringW(KXT("p"))] = &target;
        int* found = nullptr;
        EXPECT_TRUE(map.Lookup(KxStringW(KXT("p")), found));
        EXPECT_EQ(&target, found);
    }
    EXPECT_EQ(5, target);
}
