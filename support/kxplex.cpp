/*
 * Blocks are raw memory from KxAlloc. Create pushes each new block at the head, so the chain runs
 * newest first, and FreeDataChain called on the head frees them all.
 */
#include "kxplex.h"

#include "kxmemory.h"

KxPlex* KxPlex::Create(KxPlex*& head, size_t count, size_t nodeSize)
{
    KxPlex* block = static_cast<KxPlex*>(KxAlloc(sizeof(KxPlex) + count * nodeSize));
    block->pNext = head;
    head = block;
    return block;
}

void KxPlex::FreeDataChain()
{
    KxPlex* block = this;
    while (block) {
        KxPlex* next = block->pNext;
        KxFree(block);
        block = next;
    }
}

int KxPlex::CountChain(const KxPlex* head)
{
    int n = 0;
    for (; head; head = head->pNext) n++;
    return n;
}
