// An input as a signer lays it out: zeros to a multiple of 8, a certificate
// table behind it (its length taken from the input's last byte), and the PE
// security directory pointing at the table where the input's own PE header
// places that directory; else the table is only trailing bytes.
#pragma once

#include <stddef.h>
#include <stdint.h>

#include <vector>

inline uint32_t FuzzU32(const std::vector<uint8_t>& b, size_t at)
{
    return at + 4 <= b.size() ? uint32_t(b[at]) | uint32_t(b[at + 1]) << 8 | uint32_t(b[at + 2]) << 16 |
                                    uint32_t(b[at + 3]) << 24
                              : 0;
}

inline void FuzzPutU32(std::vector<uint8_t>& b, size_t at, uint32_t v)
{
    for (int i = 0; i < 4; ++i) b[at + i] = uint8_t(v >> (8 * i));
}

inline std::vector<uint8_t> SignedLayout(const uint8_t* data, size_t size)
{
    std::vector<uint8_t> file(data, data + size);
    file.resize((size + 7) / 8 * 8, 0);
    uint32_t nTable = uint32_t(file.size());
    uint32_t nLen = 8 + (size ? data[size - 1] : 0);
    file.resize(file.size() + (nLen + 7) / 8 * 8, 0x30);
    FuzzPutU32(file, nTable, nLen);
    FuzzPutU32(file, nTable + 4, 0x00020200);
    uint32_t nPe = FuzzU32(file, 0x3C);
    size_t nOptional = size_t(nPe) + 24;
    if (size < 0x40 || nOptional + 2 > size) return file;
    size_t nEntry = nOptional + (file[nOptional] == 0x0B && file[nOptional + 1] == 0x02 ? 112 : 96) + 32;
    if (nEntry + 8 > size) return file;
    FuzzPutU32(file, nEntry, nTable);
    FuzzPutU32(file, nEntry + 4, uint32_t(file.size()) - nTable);
    return file;
}
