// The writing side of the trailer that packagelayout.h describes: behind
// the installer's package (kxpack) and behind the uninstaller's list
// (uninstalllist.h), each with its own magic.
#pragma once

#include "packagelayout.h"

#include <stddef.h>
#include <stdint.h>
#include <vector>

// v in 4 bytes, little-endian, as every length of the layout.
void AppendLe32(std::vector<unsigned char>& out, uint32_t v);

// The 144-byte trailer: text length, block length, title (cut to 127 bytes,
// so the field always keeps a NUL), magic of PACKAGE_MAGIC_SIZE bytes.
void AppendTrailer(std::vector<unsigned char>& out, uint32_t nTextLen, uint32_t nBlockLen, const char* pTitle,
                   size_t nTitleLen, const char* pszMagic);
