// The version of an installed program, from its version resource: the
// product version of the fixed part, "a.b.c.d".  Parsed here rather than
// through version.dll, which a planted copy beside the installer could
// replace.
#pragma once
#include <stddef.h>
#include "kxstring.h"

// The version in a VS_VERSIONINFO block; empty when the block is damaged or
// has no fixed part.
KxStringW VersionFromResource(const unsigned char* pData, size_t nSize);

// The version of the program at strPath; empty when it has none (and always
// on platforms without version resources).
KxStringW ReadProgramVersion(const KxStringW& strPath);
