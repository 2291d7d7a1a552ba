// KxFileEx: one file handle, opened by path with a flag word.
//
// It reads and writes at the current position; positioning and size are the
// platform's calls (SetFilePointer, GetFileSize) on GetHandle(). Failures are
// return values; the platform's error code is left for the caller.
#pragma once

#include "kxtypes.h"

class KxFileEx {
public:
    // The access part is required. On Linux the share modes are not enforced
    // (POSIX has no mandatory sharing) and, of the attributes, only read-only
    // has an effect (a file created read-only gets mode 0444).
    enum {
        accessRead = 0x0001,      // GENERIC_READ
        accessWrite = 0x0002,     // GENERIC_WRITE
        shareDenyRead = 0x0010,   // share FILE_SHARE_WRITE only
        shareDenyWrite = 0x0020,  // FILE_SHARE_WRITE removed (with 0x0010: share 0)
        openExisting = 0x0100,    // OPEN_EXISTING; also when no disposition bit is set
        openAlways = 0x0200,      // OPEN_ALWAYS
        createAlways = 0x0300,    // CREATE_ALWAYS
        createNew = 0x0400,       // CREATE_NEW; other values of the 0x0F00 mask fail
        attrReadOnly = 0x1000,    // FILE_ATTRIBUTE_NORMAL | FILE_ATTRIBUTE_READONLY
        attrHidden = 0x2000,      // adds FILE_ATTRIBUTE_HIDDEN
        attrArchive = 0x4000,     // adds FILE_ATTRIBUTE_ARCHIVE
    };
    enum { MAX_PATH_CHARS = 1024 };  // m_szPath, terminator included

    KxFileEx();
    virtual ~KxFileEx();
    KxFileEx(const KxFileEx&) = delete;
    KxFileEx& operator=(const KxFileEx&) = delete;

    // False for a null or empty path, a path of MAX_PATH_CHARS units or more,
    // flags without access bits, or when the platform refuses. Does not close a
    // handle already open.
    bool Open(const KXCHAR* path, UINT flags);
    // Takes over a handle opened elsewhere (an open relative to a checked
    // folder), as Open would leave it. False, with the handle closed, for an
    // invalid handle, a path Open would refuse, or when a file is open.
    bool Attach(HANDLE h, const KXCHAR* path);
    // Bytes read (0 at the end of the file), or -1 for a null buffer, n <= 0 or
    // a failed read.
    int Read(void* buffer, int n);
    // Bytes written, or -1 for a null buffer, n <= 0 or a failed write.
    int Write(const void* buffer, int n);
    // False when nothing is open; otherwise true, whatever CloseHandle says.
    bool Close();
    // Reads and writes through h, a file opened elsewhere that stays open
    // there: Detach gives it back without closing it. Does not close a
    // handle already open.
    void Attach(HANDLE h) { m_hFile = h; m_szPath[0] = 0; }
    HANDLE Detach()
    {
        HANDLE h = m_hFile;
        m_hFile = INVALID_HANDLE_VALUE;
        return h;
    }
    HANDLE GetHandle() const { return m_hFile; }
    const KXCHAR* GetPath() const { return m_szPath; }

    // Platform arguments for a flag word (used by Open, visible for tests).
    static DWORD AccessOf(UINT flags);
    static DWORD ShareOf(UINT flags);
    static DWORD DispositionOf(UINT flags);
    static DWORD AttributesOf(UINT flags);

private:
    KXCHAR m_szPath[MAX_PATH_CHARS];
    HANDLE m_hFile;
};

// Creates every missing folder along path ("\" separated, normally ending
// with "\"). 1 when every folder exists afterwards, 0 when one could not be
// created or the path has MAX_PATH (260) units or more.
int CreateFolderChain(const KXCHAR* path);
// The folder a file is about to be written into: made along its chain unless
// a file already stands at the path (the file's own open then fails and says
// so). 0 when a folder could not be made.
int EnsureFolder(const KXCHAR* path);
