/*
 * Reads a manifest entry's keys and walks its file record. The record's place and chunk count are
 * first checked against the package's end. Then each chunk's block is read into the input buffer,
 * inflated into the output buffer and handed to the receiver, and the chunk lengths are summed and
 * compared with filesourcelen. WalkFacts keeps the counters for messages and is reset at every
 * walk's start.
 */
#include "packagerecord.h"

#include "setaside.h"

#include <string.h>

namespace {

// An inflate that does not give the chunk's source length is tried again after a pause, up to
// three times in all.
const int kInflateAttempts = 3;
const DWORD kRetryPauseMs = 10;

}  // namespace

void ReadPackageEntry(KxIniFile& ini, int nIndex, PackageEntry& e)
{
    KxStringW strSection(KXT("FileInfo"));
    strSection.AppendInt(nIndex);
    e.nIndex = ini.GetInt(strSection, KXT("index"));
    e.nSourceLen = ini.GetInt(strSection, KXT("filesourcelen"));
    e.nZipLen = ini.GetInt(strSection, KXT("fileziplen"));
    e.nFilePos = ini.GetInt(strSection, KXT("filepos"));
    ini.GetString(strSection, KXT("relativepath"), KXT(""), e.strRelativePath);
    ini.GetString(strSection, KXT("filename"), KXT(""), e.strFileName);
}

bool IsRecordInPackage(const PackageFile& package, int nFilePos)
{
    DWORD nEnd = package.GetEnd();
    // nEnd - 4 is only computed once nEnd >= 4, so it cannot wrap: with an end of 1000, positions
    // 0 to 996 pass, and the 4-byte count fits.
    return nFilePos >= 0 && nEnd >= sizeof(DWORD) && DWORD(nFilePos) <= nEnd - sizeof(DWORD);
}

void WalkFacts::ResetFacts()
{
    m_nChunks = m_nChunk = 0;
    m_nSrcLen = 0;
    m_nUnziplen = 0;
    m_nCalcSrclen = 0;
}

RecordWalk::RecordWalk() : m_in(PACKAGE_BLOCK_BUFFER, 0),
                           m_out(PACKAGE_CHUNK_SIZE, 0)
{
}

RecordResult RecordWalk::Walk(PackageFile& package, const PackageEntry& e, IChunkReceiver& receiver)
{
    ResetFacts();
    if (!IsRecordInPackage(package, e.nFilePos)) return RECORD_OUTSIDE;
    package.Seek(DWORD(e.nFilePos));
    m_nChunks = package.ReadU32();
    // Every chunk takes at least its head and a 5-byte block: a count that
    // cannot fit in the rest of the package is refused before any chunk is read.
    DWORD nRoom = package.GetEnd() - DWORD(e.nFilePos) - sizeof(DWORD);
    // nRoom cannot wrap, since the count was found inside the package. With 900 bytes after the
    // count, at most 100 chunks of 9 bytes fit.
    if (m_nChunks > nRoom / PACKAGE_MIN_CHUNK) return RECORD_TOO_MANY;
    for (m_nChunk = 0; m_nChunk < m_nChunks; ++m_nChunk) {
        if (receiver.IsStopped()) break;
        m_nSrcLen = package.ReadU16();
        WORD nBlockLen = package.ReadU16();
        // Both buffers are cleared, so no chunk carries bytes left from the one before it.
        memset(m_in.data(), 0, m_in.size());
        memset(m_out.data(), 0, m_out.size());
        int nRead = nBlockLen ? package.Read(m_in.data(), nBlockLen) : 0;
        if (nBlockLen == 0 || nRead != int(nBlockLen)) return RECORD_SHORT_BLOCK;
        if (!Inflate(nBlockLen)) return RECORD_INFLATE;
        // Inflate succeeds only when the output equals m_nSrcLen, and the 32 KB capacity keeps
        // that within m_out.
        if (!receiver.OnChunk(m_out.data(), m_nSrcLen)) return RECORD_ENDED;
        m_nCalcSrclen += m_nSrcLen;
    }
    // A stopped walk also reaches this check, with the sum so far.
    return m_nCalcSrclen == e.nSourceLen ? RECORD_OK : RECORD_BAD_LENGTH;
}

bool RecordWalk::Inflate(WORD nBlockLen)
{
    for (int nAttempt = 0; nAttempt < kInflateAttempts; ++nAttempt) {
        unsigned long nCapacity = PACKAGE_CHUNK_SIZE;
        m_nUnziplen = UncompressBlock(m_in.data(), nBlockLen, m_out.data(), &nCapacity);
        if (m_nUnziplen == m_nSrcLen) return true;
        Sleep(kRetryPauseMs);
    }
    return false;
}
