// One installation of a product at a time: the second claim of the same
// product is refused while the first holds it, and succeeds once it is let go.
#include "kxproductmutex.h"
#include "kxtest.h"

#include <chrono>
#include <string>

namespace {

// A product name no other run of these tests uses at the same time.
KxText UniqueProduct(const char* pszTag)
{
    std::string s = std::string("kxtest-product-") + pszTag + "-" +
                    std::to_string(std::chrono::steady_clock::now().time_since_epoch().count());
    return Text(KxStringW(s.c_str()));
}

TEST(ProductMutex, SecondClaimIsRefusedUntilTheFirstEnds)
{
    KxText product = UniqueProduct("a");
    KxProductMutex first, second;
    ASSERT_EQ(KxProductMutex::CLAIMED, first.Claim(product.c_str()));
    EXPECT_TRUE(first.IsHeld());
    EXPECT_EQ(KxProductMutex::CLAIMED, first.Claim(product.c_str()));  // held already
    EXPECT_EQ(KxProductMutex::HELD_ELSEWHERE, second.Claim(product.c_str()));
    EXPECT_FALSE(second.IsHeld());
    first.Release();
    EXPECT_FALSE(first.IsHeld());
    EXPECT_EQ(KxProductMutex::CLAIMED, second.Claim(product.c_str()));
}

TEST(ProductMutex, ProductsDoNotBlockEachOther)
{
    KxProductMutex one, other;
    EXPECT_EQ(KxProductMutex::CLAIMED, one.Claim(UniqueProduct("b").c_str()));
    EXPECT_EQ(KxProductMutex::CLAIMED, other.Claim(UniqueProduct("c").c_str()));
}

// A "\" in the title would otherwise name a folder of the namespace.
TEST(ProductMutex, BackslashInTheNameIsPartOfTheName)
{
    KxText product = UniqueProduct("d\\e");
    KxProductMutex first, second;
    EXPECT_EQ(KxProductMutex::CLAIMED, first.Claim(product.c_str()));
    EXPECT_EQ(KxProductMutex::HELD_ELSEWHERE, second.Claim(product.c_str()));
}

TEST(ProductMutex, DestructionLetsGo)
{
    KxText product = UniqueProduct("f");
    {
        KxProductMutex first;
        ASSERT_EQ(KxProductMutex::CLAIMED, first.Claim(product.c_str()));
    }
    KxProductMutex second;
    EXPECT_EQ(KxProductMutex::CLAIMED, second.Claim(product.c_str()));
}

}  // namespace
