/*
 * These tests check KxList, a doubly linked list whose nodes come from blocks of ten. Freed nodes
 * are kept for reuse, and the blocks are released only when the list becomes empty. The tests
 * cover block counts, the order in which freed nodes are reused, removal at each position,
 * appending a list to itself or another, and the reference counts of KxStringW elements. Items
 * walks the list forward and backward, checks that both walks and the count agree, and returns the
 * values in order.
 */
#include <set>
#include <vector>

#include "kxlist.h"
#include "kxstring.h"
#include "kxtest.h"

namespace {

typedef KxList<int, int> IntList;

std::vector<int> Items(const IntList& list)
{
    std::vector<int> items;
    for (IntList::Node* p = list.GetHeadNode(); p; p = p->pNext) items.push_back(p->data);
    // The back links must tell the same story.
    std::vector<int> backwards;
    // Inserting at the front while walking back from the tail rebuilds the forward order.
    for (IntList::Node* p = list.GetTailNode(); p; p = p->pPrev) backwards.insert(backwards.begin(), p->data);
    EXPECT_EQ(items, backwards);
    EXPECT_EQ(static_cast<int>(items.size()), list.GetCount());
    return items;
}

}  // namespace

TEST(List, NodesComeInBlocksOfTen)
{
    IntList list;
    EXPECT_EQ(0, list.GetBlockCount());
    struct {
        int count, blocks;
    } steps[] = {{1, 1}, {10, 1}, {11, 2}, {20, 2}, {21, 3}};
    int added = 0;
    for (auto& s : steps) {
        while (added < s.count) list.AddTail(added++);
        EXPECT_EQ(s.blocks, list.GetBlockCount()) << s.count;
    }
    // Removing the last element releases every block.
    while (list.GetCount() > 1) list.RemoveHead();
    // One element left still holds all three blocks.
    EXPECT_EQ(3, list.GetBlockCount());
    EXPECT_EQ(20, list.RemoveHead());
    EXPECT_EQ(0, list.GetBlockCount());
    EXPECT_TRUE(list.IsEmpty());
    EXPECT_EQ(nullptr, list.GetHeadNode());
    EXPECT_EQ(nullptr, list.GetTailNode());
}

TEST(List, FreedNodesAreReusedBeforeANewBlock)
{
    IntList list;
    std::vector<IntList::Node*> nodes;
    for (int i = 0; i < 10; i++) nodes.push_back(list.AddTail(i));
    // The block's first node comes out first.
    for (int i = 1; i < 10; i++) EXPECT_EQ(nodes[0] + i, nodes[i]);
    std::set<IntList::Node*> freed = {nodes[7], nodes[2], nodes[9], nodes[0]};
    for (IntList::Node* n : {nodes[7], nodes[2], nodes[9], nodes[0]}) list.RemoveAt(n);
    EXPECT_EQ(std::vector<int>({1, 3, 4, 5, 6, 8}), Items(list));
    // The last freed node is taken first.
    IntList::Node* again = list.AddTail(100);
    EXPECT_EQ(nodes[0], again);
    // The next three nodes reuse the remaining freed ones, so the first block still suffices.
    for (int i = 0; i < 3; i++) EXPECT_EQ(1, freed.count(list.AddTail(101 + i)));
    EXPECT_EQ(1, list.GetBlockCount());
    // With every freed node reused, this eleventh element needs a second block.
    list.AddTail(200);
    EXPECT_EQ(2, list.GetBlockCount());
    EXPECT_EQ(std::vector<int>({1, 3, 4, 5, 6, 8, 100, 101, 102, 103, 200}), Items(list));
}

TEST(List, RemoveAtHeadMiddleTail)
{
    IntList list;
    IntList::Node* a = list.AddTail(1);
    IntList::Node* b = list.AddTail(2);
    IntList::Node* c = list.AddTail(3);
    list.AddTail(4);
    list.RemoveAt(b);
    EXPECT_EQ(std::vector<int>({1, 3, 4}), Items(list));
    list.RemoveAt(a);
    EXPECT_EQ(std::vector<int>({3, 4}), Items(list));
    list.RemoveAt(list.GetTailNode());
    EXPECT_EQ(std::vector<int>({3}), Items(list));
    // After the head and the middle are removed, node c has become the head.
    EXPECT_EQ(c, list.GetHeadNode());
}

TEST(List, AppendsAnotherListInOrder)
{
    IntList a, b;
    for (int i = 0; i < 3; i++) a.AddTail(i);
    for (int i = 10; i < 15; i++) b.AddTail(i);
    // b's elements are appended in order, and b keeps all five of them.
    a.AddTail(b);
    EXPECT_EQ(std::vector<int>({0, 1, 2, 10, 11, 12, 13, 14}), Items(a));
    EXPECT_EQ(5, b.GetCount());
    a.AddTail(a);  // itself: only what was there before
    // The list had 8 elements, so appending it to itself gives 16.
    EXPECT_EQ(16, a.GetCount());
}

TEST(List, ElementsWithOwnershipAreReleased)
{
    // KxStringW elements: the list's copies share the block and let it go when
    // removed, emptied or destroyed.
    KxStringW text(KXT("shared"));
    {
        KxList<KxStringW, const KxStringW&> list;
        for (int i = 0; i < 12; i++) list.AddTail(text);
        // The 12 copies in the list plus text itself make 13 references.
        EXPECT_EQ(13, text.GetRefCount());
        KxStringW head = list.RemoveHead();
        // RemoveHead hands the list's reference to head, so the count stays at 13.
        EXPECT_EQ(13, text.GetRefCount());
        head.Empty();
        EXPECT_EQ(12, text.GetRefCount());
        list.RemoveAll();
        EXPECT_EQ(1, text.GetRefCount());
        // RemoveAll releases every element's reference and every block.
        EXPECT_EQ(0, list.GetBlockCount());
        // Destroying the list at the end of this scope releases this copy as well.
        list.AddTail(text);
    }
    EXPECT_EQ(1, text.GetRefCount());
}
