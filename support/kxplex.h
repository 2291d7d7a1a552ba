// Blocks of pooled nodes for KxList and KxMap.
//
// A block is one allocation: a link to the previously allocated block, then
// room for a fixed number of nodes. Nodes are constructed and destroyed by the
// container; the blocks are only raw memory chained for release.
#pragma once

#include <stddef.h>

struct KxPlex {
    // Keeps the nodes behind the link aligned for any element type.
    union {
        KxPlex* pNext;
        max_align_t align;
    };
    void* Data() { return this + 1; }

    // Allocates a block for count nodes of nodeSize bytes and puts it at the
    // front of the chain head. Ends the process when memory is exhausted.
    static KxPlex* Create(KxPlex*& head, size_t count, size_t nodeSize);
    // Frees this block and all blocks chained behind it.
    void FreeDataChain();
    // Number of blocks in the chain starting here (null: 0).
    static int CountChain(const KxPlex* head);
};
