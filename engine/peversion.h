// The version resource of a PE program read from its bytes, on any platform:
// kxpack records the product's version in the package from the scrvelmo.exe
// it packs, with the same parsing of the block that gives the installer the
// uninstall entry's DisplayVersion.
#pragma once

#include <stdint.h>
#include "kxstring.h"

// Random access to the program's bytes.
class IPeBytes {
public:
    // false unless all nSize bytes at nOffset were read.
    virtual bool ReadAt(uint32_t nOffset, void* pOut, uint32_t nSize) = 0;

protected:
    ~IPeBytes() {}
};

// The product version ("a.b.c.d") of the resource RT_VERSION, id 1, in its
// first language, as FindResource takes it; empty when the program has none
// or its headers or resource directory are damaged.
KxStringW ProgramVersionOfPe(IPeBytes& file);
