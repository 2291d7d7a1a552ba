// Allocation for the support library's own blocks (string text, container
// nodes). Exhausted memory ends the process with a message: the installer has
// no way to go on without its strings and lists.
#pragma once

#include <stddef.h>

void* KxAlloc(size_t size);
// Ends the process: size bytes could not be had.
[[noreturn]] void KxOutOfMemory(size_t size);
void KxFree(void* p);
