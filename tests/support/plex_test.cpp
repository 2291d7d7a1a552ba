// <string> comes first on purpose: in the i686 mingw toolchain it selects a
// different max_align_t than <stddef.h> does, and a block layout that depends
// on such a type differs between this file and the library.
#include <string>

#include "kxplex.h"
#include "kxtest.h"

#include <malloc.h>
#include <stdint.h>

#ifdef _WIN32
static size_t AllocatedSize(void* p) { return _msize(p); }
#else
static size_t AllocatedSize(void* p) { return malloc_usable_size(p); }
#endif

namespace {

// A node with 8-byte members behind a pointer, as a list of PROCESSENTRY32W
// records or of 64-bit sizes has.
struct WideNode {
    WideNode* pNext;
    long long ll;
    double d;
};

}  // namespace

TEST(Plex, NodesLieInsideTheirBlockAndAreAligned)
{
    const int count = 10;
    KxPlex* head = nullptr;
    KxPlex* block = KxPlex::Create(head, count, sizeof(WideNode));
    ASSERT_EQ(head, block);
    char* begin = static_cast<char*>(block->Data());
    EXPECT_LE(begin + count * sizeof(WideNode), reinterpret_cast<char*>(block) + AllocatedSize(block));
    EXPECT_EQ(0u, reinterpret_cast<uintptr_t>(begin) % alignof(WideNode));
    head->FreeDataChain();
}
