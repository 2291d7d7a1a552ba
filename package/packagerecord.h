// The manifest's entries and the file records they point to: what the
// installer checks before and while it inflates a file. The installation job
// and kxpack verify walk records with the same code, so verify passes
// exactly the packages the installer installs.
#pragma once

#include "entryname.h"
#include "kxini.h"
#include "package.h"

#include <vector>

// One section "FileInfo<i>" of the manifest.
struct PackageEntry {
    int nIndex = 0;
    int nSourceLen = 0;
    int nZipLen = 0;  // the record's stored length: `kxpack list` prints it; the job walks the chunks, which carry their own
    int nFilePos = 0;
    KxStringW strRelativePath;
    KxStringW strFileName;
};

// Reads entry i's keys in the installer's order: index, filesourcelen,
// fileziplen, filepos, relativepath, filename (0 or empty when missing).
void ReadPackageEntry(KxIniFile& ini, int nIndex, PackageEntry& e);

// Whether a record's chunk count at nFilePos lies inside the package.
bool IsRecordInPackage(const PackageFile& package, int nFilePos);

enum RecordResult {
    RECORD_OK,
    RECORD_OUTSIDE,      // filepos outside the package
    RECORD_TOO_MANY,     // more chunks than the rest of the package can hold
    RECORD_SHORT_BLOCK,  // a block read short, or a block length of 0
    RECORD_INFLATE,      // a chunk did not inflate to its usSrclen in 3 attempts
    RECORD_ENDED,        // the chunk receiver ended the walk
    RECORD_BAD_LENGTH,   // the chunks do not add up to filesourcelen
};

// Receives a record's chunks in order.
class IChunkReceiver {
public:
    // Tested before every chunk: true leaves the chunk loop, and the length
    // check follows as if the record ended there.
    virtual bool IsStopped() = 0;
    // One good chunk; false ends the walk with RECORD_ENDED.
    virtual bool OnChunk(const unsigned char* pData, int nLen) = 0;

protected:
    ~IChunkReceiver() {}
};

// What the last walk over a file's data met, for its messages.
class WalkFacts {
public:
    DWORD GetChunkCount() const { return m_nChunks; }
    DWORD GetChunk() const { return m_nChunk; }
    WORD GetSrcLen() const { return m_nSrcLen; }
    unsigned long GetUnzipLen() const { return m_nUnziplen; }  // the last inflate attempt's result
    long long GetCalcSrcLen() const { return m_nCalcSrclen; }

protected:
    void ResetFacts();

    DWORD m_nChunks = 0;
    DWORD m_nChunk = 0;
    WORD m_nSrcLen = 0;
    unsigned long m_nUnziplen = 0;
    long long m_nCalcSrclen = 0;
};

// Reads one file record chunk by chunk with one 64 KB input and one 32 KB
// output buffer, reused for every record.
class RecordWalk : public WalkFacts {
public:
    RecordWalk();
    RecordResult Walk(PackageFile& package, const PackageEntry& e, IChunkReceiver& receiver);

private:
    bool Inflate(WORD nBlockLen);

    std::vector<unsigned char> m_in;
    std::vector<unsigned char> m_out;
};
