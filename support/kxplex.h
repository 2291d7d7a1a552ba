// Blocks of pooled nodes for KxList and KxMap.
//
// A block is one allocation: a link to the previously allocated block, then
// room for a fixed number of nodes. Nodes are constructed and destroyed by the
// container; the blocks are only raw memory chained for release.
#pragma once

#include <stddef.h>

// The link takes the room of the strictest alignment malloc guarantees on every
// target (8 bytes on 32-bit Windows, 16 on 64-bit), so nodes behind it may
// hold 8-byte members. The size is written out rather than taken from
// max_align_t: the i686 mingw toolchain has two definitions of that type
// (16 or 8 bytes aligned, by which header comes first), and a block laid out
// one way by the library and read the other way by a caller overruns it.
enum { KX_PLEX_ALIGN = 2 * sizeof(void*) };

struct alignas(KX_PLEX_ALIGN) KxPlex {
    KxPlex* pNext;
    void* Data() { return this + 1; }

    // Allocates a block for count nodes of nodeSize bytes and puts it at the
    // front of the chain head. Ends the process when memory is exhausted.
    static KxPlex* Create(KxPlex*& head, size_t count, size_t nodeSize);
    // Frees this block and all blocks chained behind it.
    void FreeDataChain();
    // Number of blocks in the chain starting here (null: 0).
    static int CountChain(const KxPlex* head);
};
