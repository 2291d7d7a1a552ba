// The installer's own executable file, or another installer, opened for
// reading its package.
#pragma once

#include "kxfile.h"
#include "kxtypes.h"

// Where the package ends in a file of nFileSize bytes. A signed installer
// carries a certificate table behind the package, named by the PE security
// directory (data directory 4: file offset and size); when that table ends
// exactly at the file's end, the package ends where the table begins, less
// the up to 7 zero bytes the signer put in front of it to align it to 8.
// Any other directory (none, pointing outside the file, into the program
// image, or not ending at the file's end) leaves the end at nFileSize.
// Reads only inside the file.
DWORD FindPackageEnd(KxFileEx& file, DWORD nFileSize);

// Whether the PE image at path names a certificate table at all: a signed
// program. False for a file that cannot be read or is no PE image.
bool IsSignedImage(const KXCHAR* pszPath);

// Whether the file at path is a PE32 or PE32+ program for the Windows GUI
// subsystem: "MZ", "PE\0\0", optional header magic 0x10B or 0x20B and
// subsystem 2. Anything else cannot carry a package as an installer.
bool IsGuiImage(const KXCHAR* pszPath);

// Every read stops at the package's end, so a package reads the same signed
// or not. Every read of a number yields 0 unless all its bytes arrive, so a
// cut package fails on the checks that follow instead of on garbage.
class PackageFile {
public:
    ~PackageFile() { Close(); }
    bool Open(const KXCHAR* pszPath);
    // Reads through hFile, an open file its holder keeps open (the installer
    // holds its own file from start-up): Close leaves it open. The holder's
    // file position moves with the reads, so one reader at a time.
    bool Open(HANDLE hFile);
    void Close();
    // The package's end: the trailer's last byte is just before it.
    DWORD GetEnd() const { return m_nEnd; }
    void Seek(DWORD nPos);
    DWORD ReadU32();
    WORD ReadU16();
    int Read(void* pBuffer, int nLen);

private:
    bool Start();

    KxFileEx m_file;
    bool m_bBorrowed = false;
    DWORD m_nEnd = 0;
    DWORD m_nPos = 0;
};
