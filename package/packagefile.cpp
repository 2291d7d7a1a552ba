#include "packagefile.h"

#include "packagelayout.h"

namespace {

// PE layout: the offsets of the fields the package's end depends on.
const DWORD kPeHeaderAt = 0x3C;    // e_lfanew in the DOS header
const DWORD kFileHeaderSize = 20;  // after the 4-byte "PE\0\0"
const DWORD kSectionHeaderSize = 40;
const WORD kMaxSections = 96;  // the loader's own limit
const WORD kMagicPe32 = 0x10B;
const WORD kMagicPe32Plus = 0x20B;
const DWORD kSubsystemAt = 68;  // in the optional header, PE32 and PE32+ alike
const WORD kSubsystemGui = 2;
const DWORD kSecurityDirectory = 4;
const DWORD kCertificateHeader = 8;  // WIN_CERTIFICATE: dwLength, wRevision, wCertificateType
const DWORD kCertificateAlign = 8;

DWORD U32(const unsigned char* p)
{
    return DWORD(p[0]) | DWORD(p[1]) << 8 | DWORD(p[2]) << 16 | DWORD(p[3]) << 24;
}

WORD U16(const unsigned char* p)
{
    return WORD(p[0] | p[1] << 8);
}

// n bytes at nPos, all of them inside the file's nSize bytes, or false.
bool ReadAt(KxFileEx& file, DWORD nSize, DWORD nPos, unsigned char* p, DWORD n)
{
    if (nPos > nSize || n > nSize - nPos) return false;
    SetFilePointer(file.GetHandle(), LONG(nPos), nullptr, FILE_BEGIN);
    return file.Read(p, int(n)) == int(n);
}

// Where the program image ends in the file: its headers and the raw data of
// its sections. 0 when the file is no PE image; *pnSecurity and
// *pnSecuritySize receive the security directory's file offset and size.
DWORD ImageEnd(KxFileEx& file, DWORD nSize, DWORD* pnSecurity, DWORD* pnSecuritySize)
{
    unsigned char dos[64];
    if (!ReadAt(file, nSize, 0, dos, sizeof(dos)) || dos[0] != 'M' || dos[1] != 'Z') return 0;
    DWORD nPe = U32(dos + kPeHeaderAt);
    unsigned char head[4 + kFileHeaderSize];
    if (!ReadAt(file, nSize, nPe, head, sizeof(head)) || U32(head) != 0x00004550) return 0;
    WORD nSections = U16(head + 4 + 2);
    WORD nOptionalSize = U16(head + 4 + 16);
    if (nSections > kMaxSections) return 0;
    DWORD nOptional = nPe + sizeof(head);
    unsigned char opt[0x100] = {0};
    DWORD nOptRead = nOptionalSize < sizeof(opt) ? nOptionalSize : DWORD(sizeof(opt));
    if (nOptRead < 2 || !ReadAt(file, nSize, nOptional, opt, nOptRead)) return 0;
    DWORD nCountAt, nDirsAt;
    if (U16(opt) == kMagicPe32) {
        nCountAt = 92;
        nDirsAt = 96;
    } else if (U16(opt) == kMagicPe32Plus) {
        nCountAt = 108;
        nDirsAt = 112;
    } else {
        return 0;
    }
    DWORD nEntryAt = nDirsAt + kSecurityDirectory * 8;
    if (nEntryAt + 8 > nOptRead || U32(opt + nCountAt) <= kSecurityDirectory) return 0;
    *pnSecurity = U32(opt + nEntryAt);
    *pnSecuritySize = U32(opt + nEntryAt + 4);

    DWORD nEnd = U32(opt + 60);  // SizeOfHeaders
    DWORD nTable = nOptional + nOptionalSize;
    for (WORD i = 0; i < nSections; ++i) {
        unsigned char sec[kSectionHeaderSize];
        if (!ReadAt(file, nSize, nTable + i * kSectionHeaderSize, sec, sizeof(sec))) return 0;
        unsigned long long nRawEnd = (unsigned long long)U32(sec + 20) + U32(sec + 16);
        if (nRawEnd > nSize) return 0;
        if (nRawEnd > nEnd) nEnd = DWORD(nRawEnd);
    }
    return nEnd;
}

}  // namespace

DWORD FindPackageEnd(KxFileEx& file, DWORD nFileSize)
{
    // Offsets stay below 2 GiB: the file is positioned with signed 32-bit values.
    if (nFileSize >= 0x80000000u) return nFileSize;
    DWORD nTable = 0, nTableSize = 0;
    DWORD nImageEnd = ImageEnd(file, nFileSize, &nTable, &nTableSize);
    if (nImageEnd == 0 || nTableSize < kCertificateHeader) return nFileSize;
    if ((unsigned long long)nTable + nTableSize != nFileSize) return nFileSize;
    // The table must leave the program image and at least a trailer before it.
    if (nImageEnd > nFileSize || nTable < nImageEnd || nTable - nImageEnd < PACKAGE_TRAILER_SIZE)
        return nFileSize;
    unsigned char cert[kCertificateHeader];
    if (!ReadAt(file, nFileSize, nTable, cert, sizeof(cert))) return nFileSize;
    DWORD nFirst = U32(cert);
    if (nFirst < kCertificateHeader || nFirst > nTableSize) return nFileSize;

    // The signer pads the file with zeros to a multiple of 8 before the
    // table. The package's last byte (the magic's) is not 0, so every zero
    // byte right in front of an aligned table is padding.
    DWORD nEnd = nTable;
    if (nTable % kCertificateAlign == 0) {
        unsigned char pad[kCertificateAlign - 1];
        if (!ReadAt(file, nFileSize, nTable - sizeof(pad), pad, sizeof(pad))) return nFileSize;
        for (int i = int(sizeof(pad)) - 1; i >= 0 && pad[i] == 0; --i) --nEnd;
    }
    return nEnd;
}

bool IsSignedImage(const KXCHAR* pszPath)
{
    KxFileEx file;
    if (!file.Open(pszPath, KxFileEx::accessRead)) return false;
    DWORD nSize = GetFileSize(file.GetHandle(), nullptr);
    DWORD nTable = 0, nTableSize = 0;
    bool bSigned = nSize != INVALID_FILE_SIZE && ImageEnd(file, nSize, &nTable, &nTableSize) != 0 && nTableSize != 0;
    file.Close();
    return bSigned;
}

bool IsGuiImage(const KXCHAR* pszPath)
{
    KxFileEx file;
    if (!file.Open(pszPath, KxFileEx::accessRead)) return false;
    DWORD nSize = GetFileSize(file.GetHandle(), nullptr);
    unsigned char dos[64], head[4 + kFileHeaderSize], opt[kSubsystemAt + 2];
    bool bGui = nSize != INVALID_FILE_SIZE && ReadAt(file, nSize, 0, dos, sizeof(dos)) && dos[0] == 'M' &&
                dos[1] == 'Z' && ReadAt(file, nSize, U32(dos + kPeHeaderAt), head, sizeof(head)) &&
                U32(head) == 0x00004550 && U16(head + 4 + 16) >= sizeof(opt) &&
                ReadAt(file, nSize, U32(dos + kPeHeaderAt) + sizeof(head), opt, sizeof(opt)) &&
                (U16(opt) == kMagicPe32 || U16(opt) == kMagicPe32Plus) && U16(opt + kSubsystemAt) == kSubsystemGui;
    file.Close();
    return bGui;
}

bool PackageFile::Open(const KXCHAR* pszPath)
{
    m_nEnd = 0;
    m_nPos = 0;
    m_bBorrowed = false;
    if (!m_file.Open(pszPath, KxFileEx::accessRead)) return false;
    return Start();
}

bool PackageFile::Open(HANDLE hFile)
{
    m_nEnd = 0;
    m_nPos = 0;
    if (hFile == INVALID_HANDLE_VALUE || hFile == nullptr) return false;
    m_file.Attach(hFile);
    m_bBorrowed = true;
    return Start();
}

bool PackageFile::Start()
{
    DWORD nSize = GetFileSize(m_file.GetHandle(), nullptr);
    if (nSize == INVALID_FILE_SIZE) nSize = 0;
    m_nEnd = FindPackageEnd(m_file, nSize);
    Seek(0);
    return true;
}

void PackageFile::Close()
{
    if (m_bBorrowed)
        m_file.Detach();
    else
        m_file.Close();
    m_bBorrowed = false;
}

void PackageFile::Seek(DWORD nPos)
{
    m_nPos = nPos;
    SetFilePointer(m_file.GetHandle(), LONG(nPos), nullptr, FILE_BEGIN);
}

int PackageFile::Read(void* pBuffer, int nLen)
{
    DWORD nLeft = m_nPos < m_nEnd ? m_nEnd - m_nPos : 0;
    if (DWORD(nLen) > nLeft) nLen = int(nLeft);
    int nRead = nLen > 0 ? m_file.Read(pBuffer, nLen) : 0;
    if (nRead > 0) m_nPos += DWORD(nRead);
    return nRead;
}

DWORD PackageFile::ReadU32()
{
    unsigned char b[4] = {0, 0, 0, 0};
    if (Read(b, 4) != 4) return 0;
    return DWORD(b[0]) | DWORD(b[1]) << 8 | DWORD(b[2]) << 16 | DWORD(b[3]) << 24;
}

WORD PackageFile::ReadU16()
{
    unsigned char b[2] = {0, 0};
    if (Read(b, 2) != 2) return 0;
    return WORD(b[0] | b[1] << 8);
}
