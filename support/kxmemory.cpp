/*
 * Allocation that never hands back null: a failed malloc reports the size on standard error and
 * aborts.
 */
#include "kxmemory.h"

#include <stdio.h>
#include <stdlib.h>

void* KxAlloc(size_t size)
{
    void* p = malloc(size);
    if (!p) KxOutOfMemory(size);
    return p;
}

void KxOutOfMemory(size_t size)
{
    fprintf(stderr, "out of memory (%lu bytes)\n", static_cast<unsigned long>(size));
    abort();
}

void KxFree(void* p) { free(p); }
