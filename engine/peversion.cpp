/*
 * Finds a PE program's version resource using only IPeBytes reads. PeReader::Load checks the MZ
 * and PE signatures, then reads the resource directory's address and the section table. Version
 * then descends the resource tree by type 16, id 1 and first language. Each address is mapped to a
 * file offset through the sections, and the final block is handed to VersionFromResource. Every
 * failed read or check ends in an empty version.
 */
#include "peversion.h"

#include "versioninfo.h"

#include <vector>

namespace {

const uint32_t kResourceTypeVersion = 16;  // RT_VERSION
const uint32_t kVersionId = 1;             // VS_VERSION_INFO
// High bit of a directory entry's offset: it is set when the entry points to a subdirectory rather
// than to a data entry.
const uint32_t kSubdirectory = 0x80000000;
const uint32_t kMaxResource = 1 << 20;     // a version block is a few KB
// Bounds the section-header buffer at 96 * 40 = 3840 bytes.
const uint32_t kMaxSections = 96;          // the loader's own limit

// Little-endian reads from a buffer that the caller has already filled.
uint32_t U16(const unsigned char* p)
{
    return uint32_t(p[0]) | uint32_t(p[1]) << 8;
}

uint32_t U32(const unsigned char* p)
{
    return U16(p) | U16(p + 2) << 16;
}

struct Section {
    uint32_t nRva, nSize, nRaw;
};

class PeReader {
public:
    explicit PeReader(IPeBytes& file) : m_file(file) {}

    bool Load()
    {
        unsigned char dos[64], coff[24];
        if (!m_file.ReadAt(0, dos, sizeof(dos)) || dos[0] != 'M' || dos[1] != 'Z') return false;
        // Offset of the PE signature, stored at byte 60 of the DOS header.
        uint32_t nPe = U32(dos + 60);
        if (!m_file.ReadAt(nPe, coff, sizeof(coff)) || U32(coff) != 0x00004550) return false;  // "PE\0\0"
        // The section count and the optional header's size, taken from the COFF header that
        // follows the 4-byte signature.
        uint32_t nSections = U16(coff + 6), nOptional = U16(coff + 20);
        if (nSections > kMaxSections || nOptional < 2) return false;
        std::vector<unsigned char> opt(nOptional);
        if (!m_file.ReadAt(nPe + 24, opt.data(), nOptional)) return false;
        // PE32 and PE32+ differ in where the data directories start.
        uint32_t nDirs = U16(opt.data()) == 0x10B ? 96 : U16(opt.data()) == 0x20B ? 112 : 0;
        // The DWORD just before the directories is their count. At least 3 are needed, because
        // resources are entry 2 of 8 bytes each. PE32 therefore reads it at 96 + 16 = 112, and
        // PE32+ at 128.
        if (!nDirs || nOptional < nDirs || U32(opt.data() + nDirs - 4) < 3 || nOptional < nDirs + 3 * 8) return false;
        m_nResourceRva = U32(opt.data() + nDirs + 2 * 8);
        // Each section header is 40 bytes, and the table starts right after the optional header.
        std::vector<unsigned char> heads(nSections * 40);
        if (!m_file.ReadAt(nPe + 24 + nOptional, heads.data(), uint32_t(heads.size()))) return false;
        for (uint32_t i = 0; i < nSections; ++i) {
            const unsigned char* h = heads.data() + 40 * i;
            // The fields at 12, 16 and 20 are the virtual address, the size of raw data and the
            // file offset. ReadRva bounds reads by the raw size, so it never reads past the
            // section's bytes in the file.
            Section s = {U32(h + 12), U32(h + 16), U32(h + 20)};  // raw size: what the file holds
            m_sections.push_back(s);
        }
        // Without a resource directory there is no version, and Version is never called.
        return m_nResourceRva != 0;
    }

    // Bytes at an address of the loaded image, from the section that holds them.
    bool ReadRva(uint32_t nRva, void* pOut, uint32_t nSize)
    {
        for (const Section& s : m_sections)
            if (nRva >= s.nRva && nRva - s.nRva <= s.nSize && nSize <= s.nSize - (nRva - s.nRva))
                return m_file.ReadAt(s.nRaw + (nRva - s.nRva), pOut, nSize);
        return false;
    }

    // The entry of a resource directory (an offset within the resource
    // data) with this id, or the first one when bFirst; 0 when none.
    uint32_t Entry(uint32_t nDir, uint32_t nId, bool bFirst)
    {
        unsigned char head[16];
        if (!ReadRva(m_nResourceRva + nDir, head, sizeof(head))) return 0;
        // Named entries come first, then id entries; only id entries are compared with nId.
        uint32_t nNamed = U16(head + 12), nIds = U16(head + 14);
        for (uint32_t i = 0; i < nNamed + nIds; ++i) {
            unsigned char e[8];
            if (!ReadRva(m_nResourceRva + nDir + 16 + 8 * i, e, sizeof(e))) return 0;
            // With bFirst the first entry of either kind is taken, so the language level is not
            // matched by id.
            if (bFirst || (i >= nNamed && U32(e) == nId)) return U32(e + 4);
        }
        return 0;
    }

    KxStringW Version()
    {
        // Type and name must lead to subdirectories; the language entry must lead to a data entry.
        uint32_t nType = Entry(0, kResourceTypeVersion, false);
        if (!(nType & kSubdirectory)) return KxStringW();
        uint32_t nName = Entry(nType & ~kSubdirectory, kVersionId, false);
        if (!(nName & kSubdirectory)) return KxStringW();
        uint32_t nLang = Entry(nName & ~kSubdirectory, 0, true);
        unsigned char data[16];
        if (!nLang || (nLang & kSubdirectory) || !ReadRva(m_nResourceRva + nLang, data, sizeof(data)))
            return KxStringW();
        // A data entry holds the block's address at 0 and its size at 4. That address is
        // image-relative, not relative to the resource directory, so ReadRva takes it without
        // m_nResourceRva.
        uint32_t nSize = U32(data + 4);
        if (nSize > kMaxResource) return KxStringW();
        std::vector<unsigned char> block(nSize);
        if (!ReadRva(U32(data), block.data(), nSize)) return KxStringW();
        return VersionFromResource(block.data(), block.size());
    }

private:
    IPeBytes& m_file;
    uint32_t m_nResourceRva = 0;
    std::vector<Section> m_sections;
};

}  // namespace

KxStringW ProgramVersionOfPe(IPeBytes& file)
{
    PeReader pe(file);
    // Version runs only after Load succeeds, because it relies on the sections and the resource
    // address that Load sets.
    return pe.Load() ? pe.Version() : KxStringW();
}
