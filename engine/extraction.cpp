#include "extraction.h"

#include "installlog.h"
#include "kxsystem.h"

#include <stdio.h>
#include <string.h>

namespace {

// Limits of the file layer: folder prefixes are built in MAX_PATH buffers,
// file paths in the file object's 1024-unit path.
const int kMaxFolderPath = MAX_PATH;
const int kMaxFilePath = 1024;
const int kInflateAttempts = 3;
const DWORD kRetryPauseMs = 10;
const DWORD kChunkPauseMs = 2;
// A write that failed or came up short; the message table has no such row.
const KXCHAR kWriteFailedText[] = KXT("文件写入失败");

bool IsSafeName(const KXCHAR* p, int n)
{
    if (n <= 0) return false;
    bool bOnlyDots = true;
    for (int i = 0; i < n; ++i) {
        KXCHAR c = p[i];
        if (c == KXT('/') || c == KXT(':') || c == 0) return false;
        if (c != KXT('.') && c != KXT(' ')) bOnlyDots = false;
    }
    // Windows drops trailing dots and spaces, so ". ." or "... " would name
    // the folder itself or its parent.
    return !bOnlyDots;
}

KxStringW Text(const KXCHAR* psz)
{
    return KxStringW(psz);
}

void AppendUnsigned(KxStringW& str, unsigned long nValue)
{
    char sz[24];
    snprintf(sz, sizeof(sz), "%lu", nValue);
    str += sz;
}

void LogLine(KxFileEx& log, const KxStringW& strLine)
{
    WriteLogLine(log, KxStringA(strLine.GetString()));
}

}  // namespace

bool IsSafeEntryPath(const KxStringW& strRelativePath, const KxStringW& strFileName)
{
    // Checked as joined, since the job joins them: every "\"-separated name of
    // relativepath + filename must be a plain name.
    KxStringW strJoined = strRelativePath;
    strJoined += strFileName;
    const KXCHAR* p = strJoined;
    int nLen = strJoined.GetLength();
    int nStart = 0;
    for (int i = 0; i <= nLen; ++i) {
        if (i < nLen && p[i] != KXT('\\')) continue;
        if (!IsSafeName(p + nStart, i - nStart)) return false;
        nStart = i + 1;
    }
    return true;
}

Extraction::Extraction(Installation& job, _THREADPARAM* pParam) : m_job(job),
                                                                  m_pParam(pParam)
{
}

bool Extraction::Fail(const KxStringW& strLog, int nCode, const KXCHAR* pszData)
{
    if (!strLog.IsEmpty()) LogLine(m_job.m_fileLog, strLog);
    m_package.Close();
    m_job.Report(nCode, pszData);
    return false;
}

bool Extraction::Open()
{
    m_package.Open(m_job.GetPackagePath());
    ManifestResult result = ReadManifest(m_package, m_text);
    const KXCHAR* pszManifest = MANIFEST_NAME;
    switch (result) {
    case MANIFEST_OK:
        break;
    case MANIFEST_NO_BLOCK:
        return Fail(Text(KXT("nZiplen <= sizeof(DWORD)")), INSTALL_BAD_LENGTH, pszManifest);
    case MANIFEST_BEYOND_FILE:
        return Fail(Text(KXT("nZiplen > file size")), INSTALL_BAD_LENGTH, pszManifest);
    case MANIFEST_TOO_LONG:
        return Fail(Text(KXT("iIniFileLen > nZiplen * 1032")), INSTALL_BAD_LENGTH, pszManifest);
    case MANIFEST_BAD_LENGTH:
        WriteLogRaw(m_job.m_fileLog, "nUnziplen != iIniFileLen\r\n");
        return Fail(KxStringW(), INSTALL_BAD_LENGTH, pszManifest);
    }
    m_ini.LoadFromBuffer(m_text.data(), int(m_text.size()));
    m_in.assign(PACKAGE_BLOCK_BUFFER, 0);
    m_out.assign(PACKAGE_CHUNK_SIZE, 0);
    if (m_job.m_bPacing) m_pPause.reset(new KxPause);
    return true;
}

int Extraction::GetCount()
{
    return m_ini.GetFileCount();
}

void Extraction::SendTotal(int nCount)
{
    // Unsigned sum: a total of 2 GiB or more is outside the supported range and
    // wraps instead of overflowing.
    unsigned nTotal = 0;
    for (int i = 1; i < nCount; ++i) {
        KxStringW strSection(KXT("FileInfo"));
        strSection.AppendInt(i);
        nTotal += unsigned(m_ini.GetInt(strSection, KXT("filesourcelen")));
    }
    int nSigned = int(nTotal);
    int nMark = PROGRESS_TOTAL_MARK;
    tagPROGRESSINFO info = {&nSigned, &nMark, nullptr};
    m_job.Report(INSTALL_PROGRESS, &info);
}

void Extraction::ReadEntry(int nIndex, Entry& e)
{
    KxStringW strSection(KXT("FileInfo"));
    strSection.AppendInt(nIndex);
    e.nIndex = m_ini.GetInt(strSection, KXT("index"));
    e.nSourceLen = m_ini.GetInt(strSection, KXT("filesourcelen"));
    m_ini.GetInt(strSection, KXT("fileziplen"));
    e.nFilePos = m_ini.GetInt(strSection, KXT("filepos"));
    m_ini.GetString(strSection, KXT("relativepath"), KXT(""), e.strRelativePath);
    m_ini.GetString(strSection, KXT("filename"), KXT(""), e.strFileName);
    e.strPath = m_job.m_strInstallDir;
    e.strPath += e.strRelativePath;
    e.strPath += e.strFileName;
    int nCut = e.strPath.GetLength();
    while (nCut > 0 && e.strPath.GetAt(nCut - 1) != KXT('\\')) --nCut;
    e.strFolder = e.strPath.Left(nCut);
}

// The checks that need nothing created or read: a wrong index, a path out of
// the folder or beyond the file layer's limits, a record outside the file.
bool Extraction::CheckEntry(int nIndex, const Entry& e)
{
    if (e.nIndex != nIndex) {
        KxStringW str = GetLangText(g_nLanguage, MSG_INFLATE_FAILED);
        str += KXT("_index");
        str += e.strFileName;
        str += KXT("index=");
        str.AppendInt(e.nIndex);
        str += KXT("position=");
        str.AppendInt(nIndex);
        return Fail(str, INSTALL_BAD_LENGTH, e.strFileName);
    }
    if (!IsSafeEntryPath(e.strRelativePath, e.strFileName)) {
        KxStringW strName = e.strRelativePath;
        strName += e.strFileName;
        KxStringW str = GetLangText(g_nLanguage, MSG_PATH_FAILED);
        str += KXT("_unsafe");
        str += strName;
        return Fail(str, INSTALL_PATH_FAILED, strName);
    }
    if (e.strFolder.GetLength() >= kMaxFolderPath) {
        KxStringW str = GetLangText(g_nLanguage, MSG_PATH_FAILED);
        str += e.strFolder;
        return Fail(str, INSTALL_PATH_FAILED, e.strFolder);
    }
    if (e.strPath.GetLength() >= kMaxFilePath) {
        KxStringW str = GetLangText(g_nLanguage, MSG_OPEN_FAILED);
        str += e.strPath;
        str += KXT("  errcode=");
        str.AppendInt(ERROR_FILENAME_EXCED_RANGE);
        return Fail(str, INSTALL_OPEN_FAILED, e.strPath);
    }
    DWORD nSize = m_package.GetSize();
    if (e.nFilePos < 0 || nSize < sizeof(DWORD) || DWORD(e.nFilePos) > nSize - sizeof(DWORD)) {
        KxStringW str = GetLangText(g_nLanguage, MSG_INFLATE_FAILED);
        str += KXT("_pos");
        str += e.strPath;
        str += KXT("filepos=");
        str.AppendInt(e.nFilePos);
        str += KXT("filesize=");
        str.AppendInt(int(nSize));
        return Fail(str, INSTALL_BAD_LENGTH, e.strFileName);
    }
    return true;
}

bool Extraction::ExtractEntry(int nIndex)
{
    Entry e;
    ReadEntry(nIndex, e);
    if (nIndex == 0) return true;
    if (!CheckEntry(nIndex, e)) return false;

    DWORD nAttr = GetFileAttributesW(e.strFolder);
    if ((nAttr == INVALID_FILE_ATTRIBUTES || (nAttr & FILE_ATTRIBUTE_DIRECTORY)) &&
        CreateFolderChain(e.strFolder) == 0) {
        KxStringW str = GetLangText(g_nLanguage, MSG_PATH_FAILED);
        str += e.strFolder;
        return Fail(str, INSTALL_PATH_FAILED, e.strFolder);
    }
    KxFileEx out;
    if (!out.Open(e.strPath, KxFileEx::accessWrite | KxFileEx::createAlways)) {
        int nError = int(GetLastError());
        KxStringW str = GetLangText(g_nLanguage, MSG_OPEN_FAILED);
        str += e.strPath;
        str += KXT("  errcode=");
        str.AppendInt(nError);
        return Fail(str, INSTALL_OPEN_FAILED, e.strPath);
    }
    return ExtractRecord(out, e);
}

bool Extraction::ExtractRecord(KxFileEx& out, const Entry& e)
{
    m_package.Seek(DWORD(e.nFilePos));
    DWORD nChunks = m_package.ReadU32();
    // Every chunk takes at least its head and a 5-byte block: a count that
    // cannot fit in the rest of the file is refused before any chunk is read.
    DWORD nRoom = m_package.GetSize() - DWORD(e.nFilePos) - sizeof(DWORD);
    if (nChunks > nRoom / PACKAGE_MIN_CHUNK) {
        KxStringW str = GetLangText(g_nLanguage, MSG_INFLATE_FAILED);
        str += KXT("_count");
        str += e.strPath;
        str += KXT("chunks=");
        AppendUnsigned(str, nChunks);
        return Fail(str, INSTALL_BAD_LENGTH, e.strFileName);
    }
    long long nCalcSrclen = 0;
    for (DWORD k = 0; k < nChunks; ++k) {
        if (m_job.IsStopRequested(m_pParam)) break;
        WORD nSrcLen = m_package.ReadU16();
        WORD nBlockLen = m_package.ReadU16();
        memset(m_in.data(), 0, m_in.size());
        memset(m_out.data(), 0, m_out.size());
        int nRead = nBlockLen ? m_package.Read(m_in.data(), nBlockLen) : 0;
        if (nBlockLen == 0 || nRead != int(nBlockLen)) {
            KxStringW str = GetLangText(g_nLanguage, MSG_READ_FAILED);
            str += e.strPath;
            return Fail(str, INSTALL_READ_FAILED, e.strFileName);
        }
        if (!InflateChunk(e, int(k), nSrcLen, nBlockLen)) return false;
        if (!WriteChunk(out, e, nSrcLen)) return false;
        nCalcSrclen += nSrcLen;
        int nTotal = e.nSourceLen;
        int nAmount = nSrcLen;
        tagPROGRESSINFO info = {&nTotal, &nAmount, e.strFileName};
        m_job.Report(INSTALL_PROGRESS, &info);
        if (m_pPause) m_pPause->Wait(kChunkPauseMs);
    }
    if (nCalcSrclen != e.nSourceLen) {
        KxStringW str = GetLangText(g_nLanguage, MSG_INFLATE_FAILED);
        str += KXT("_2");
        str += e.strPath;
        str += KXT("nCalcSrclen=");
        str.AppendInt(int(nCalcSrclen));
        str += KXT("iSourceLen=");
        str.AppendInt(e.nSourceLen);
        TraceA("install %s calcsrclen=%d recsrclen=%d\r\n", KxStringA(e.strPath.GetString()).GetString(),
               int(nCalcSrclen), e.nSourceLen);
        out.Close();
        return Fail(str, INSTALL_BAD_LENGTH, e.strFileName);
    }
    out.Close();
    return true;
}

bool Extraction::InflateChunk(const Entry& e, int nChunk, WORD nSrcLen, WORD nBlockLen)
{
    unsigned long nResult = 0;
    for (int nAttempt = 0; nAttempt < kInflateAttempts; ++nAttempt) {
        unsigned long nCapacity = PACKAGE_CHUNK_SIZE;
        nResult = UncompressBlock(m_in.data(), nBlockLen, m_out.data(), &nCapacity);
        if (nResult == nSrcLen) return true;
        Sleep(kRetryPauseMs);
    }
    KxStringA strPathA(e.strPath.GetString());
    TraceA("install %s index=%d usSrclen=%d ulUnziplen=%d\r\n", strPathA.GetString(), nChunk,
           int(nSrcLen), int(nResult));
    KxStringW str = GetLangText(g_nLanguage, MSG_INFLATE_FAILED);
    str += e.strPath;
    str += KXT("usSrclen=");
    str.AppendInt(int(nSrcLen));
    str += KXT("ulUnziplen=");
    AppendUnsigned(str, nResult);
    return Fail(str, INSTALL_INFLATE_FAILED, e.strFileName);
}

// A failed or short write (a full disk) ends the run: the file's length check
// counts inflated bytes and would not notice.
bool Extraction::WriteChunk(KxFileEx& out, const Entry& e, int nLen)
{
    int nDone = 0;
    while (nDone < nLen) {
        SetLastError(ERROR_SUCCESS);
        int n = out.Write(m_out.data() + nDone, nLen - nDone);
        if (n <= 0) {
            int nError = int(GetLastError());
            KxStringW str(kWriteFailedText);
            str += e.strPath;
            str += KXT("  errcode=");
            str.AppendInt(nError ? nError : ERROR_DISK_FULL);
            out.Close();
            return Fail(str, INSTALL_WRITE_FAILED, e.strPath);
        }
        nDone += n;
    }
    return true;
}

void Extraction::Close()
{
    m_package.Close();
    m_pPause.reset();
}
