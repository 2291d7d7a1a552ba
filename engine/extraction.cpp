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
const DWORD kChunkPauseMs = 2;
// A write that failed or came up short; the message table has no such row.
const KXCHAR kWriteFailedText[] = KXT("文件写入失败");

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

Extraction::Extraction(const ExtractionContext& context, RollbackRecord& record) : m_context(context),
                                                                                  m_record(record)
{
}

bool Extraction::Fail(const KxStringW& strLog, int nCode, const KXCHAR* pszData)
{
    if (!strLog.IsEmpty()) LogLine(*m_context.pLog, strLog);
    m_out.Close();
    m_pSolid.reset();
    m_nFailureCode = nCode;
    m_strFailureText = pszData ? KxStringW(pszData) : KxStringW();
    return false;
}

bool Extraction::Open()
{
    if (!m_context.strRefused.IsEmpty())
        return Fail(LinkRefusedLine(m_context.strRefused), INSTALL_PATH_FAILED, m_context.strRefused);
    // A held package that could not be held or is not the running program's
    // file is refused; a package by path fails on its checks below.
    if (m_context.bHeldPackage && !m_package.Open(m_context.hPackage))
        return Fail(Text(KXT("Package refused: not the file of the running installer")), INSTALL_READ_FAILED,
                    MANIFEST_NAME);
    if (!m_context.bHeldPackage) m_package.Open(m_context.strPackagePath);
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
        WriteLogRaw(*m_context.pLog, "nUnziplen != iIniFileLen\r\n");
        return Fail(KxStringW(), INSTALL_BAD_LENGTH, pszManifest);
    }
    m_ini.LoadFromBuffer(m_text.data(), int(m_text.size()));
    if (IsSolidManifest(m_ini)) {
        m_pSolid.reset(new SolidWalk);
        SolidResult solid = m_pSolid->Open(m_package, m_ini, GetCount());
        if (solid != SOLID_OK) {
            KxStringW str;
            str += SolidResultText(solid);
            return Fail(str, INSTALL_BAD_LENGTH, pszManifest);
        }
    }
    m_record.Reserve(GetCount());
    if (m_context.bPacing) m_pPause.reset(new KxPause);
    return true;
}

int Extraction::GetCount()
{
    return m_ini.GetFileCount();
}

unsigned long long Extraction::TotalBytes(int nCount)
{
    unsigned long long ullTotal = 0;
    for (int i = 1; i < nCount; ++i) {
        KxStringW strSection(KXT("FileInfo"));
        strSection.AppendInt(i);
        ullTotal += unsigned(m_ini.GetInt(strSection, KXT("filesourcelen")));
    }
    return ullTotal;
}

void Extraction::SendTotal(int nCount)
{
    // A total of 2 GiB or more is outside the supported range of the report
    // and wraps instead of overflowing.
    int nSigned = int(unsigned(TotalBytes(nCount)));
    int nMark = PROGRESS_TOTAL_MARK;
    tagPROGRESSINFO info = {&nSigned, &nMark, nullptr};
    m_context.report(INSTALL_PROGRESS, &info);
}

void Extraction::ReadEntry(int nIndex, Entry& e)
{
    ReadPackageEntry(m_ini, nIndex, e);
    e.strPath = m_context.strInstallDir;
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
    // Names Windows cannot create or maps elsewhere (devices, streams), and a
    // second entry that Windows, ignoring case, takes for an earlier one.
    if (!IsSafeEntryPath(e.strRelativePath, e.strFileName) || !m_paths.Add(e.strRelativePath, e.strFileName, nullptr)) {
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
    if (!m_pSolid && !IsRecordInPackage(m_package, e.nFilePos)) {
        KxStringW str = GetLangText(g_nLanguage, MSG_INFLATE_FAILED);
        str += KXT("_pos");
        str += e.strPath;
        str += KXT("filepos=");
        str.AppendInt(e.nFilePos);
        str += KXT("filesize=");
        str.AppendInt(int(m_package.GetEnd()));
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

    int nFolder = 0;
    KxSafeResult result = m_record.MakeFolder(e.strRelativePath, nFolder);
    if (result == SAFE_OK) result = m_record.SetAside(nFolder, e.strFileName);
    if (result == SAFE_OK) result = m_record.Create(nFolder, e.strFileName, m_out);
    if (result == SAFE_LINK) return Fail(LinkRefusedLine(m_record.LinkPath()), INSTALL_PATH_FAILED, m_record.LinkPath());
    if (result != SAFE_OK && nFolder < 0) {
        KxStringW str = GetLangText(g_nLanguage, MSG_PATH_FAILED);
        str += e.strFolder;
        return Fail(str, INSTALL_PATH_FAILED, e.strFolder);
    }
    // A file in use that cannot be moved aside fails as one that cannot be
    // opened: the same line, naming it, and the same report.
    if (result != SAFE_OK) {
        int nError = int(GetLastError());
        KxStringW str = GetLangText(g_nLanguage, MSG_OPEN_FAILED);
        str += e.strPath;
        str += KXT("  errcode=");
        str.AppendInt(nError);
        return Fail(str, INSTALL_OPEN_FAILED, e.strPath);
    }
    return ExtractRecord(e);
}

bool Extraction::ExtractRecord(const Entry& e)
{
    m_pEntry = &e;
    RecordResult result = m_pSolid ? m_pSolid->Walk(e, *this) : m_walk.Walk(m_package, e, *this);
    const WalkFacts& walk = m_pSolid ? static_cast<const WalkFacts&>(*m_pSolid) : m_walk;
    m_pEntry = nullptr;
    KxStringA strPathA(e.strPath.GetString());
    KxStringW str;
    switch (result) {
    case RECORD_OK:
        m_out.Close();
        return true;
    case RECORD_ENDED:  // the failed write is reported already
        return false;
    case RECORD_OUTSIDE:  // refused by CheckEntry before the file was made
    case RECORD_TOO_MANY:
        str = GetLangText(g_nLanguage, MSG_INFLATE_FAILED);
        str += KXT("_count");
        str += e.strPath;
        str += KXT("chunks=");
        AppendUnsigned(str, walk.GetChunkCount());
        return Fail(str, INSTALL_BAD_LENGTH, e.strFileName);
    case RECORD_SHORT_BLOCK:
        str = GetLangText(g_nLanguage, MSG_READ_FAILED);
        str += e.strPath;
        return Fail(str, INSTALL_READ_FAILED, e.strFileName);
    case RECORD_INFLATE:
        TraceA("install %s index=%d usSrclen=%d ulUnziplen=%d\r\n", strPathA.GetString(), int(walk.GetChunk()),
               int(walk.GetSrcLen()), int(walk.GetUnzipLen()));
        str = GetLangText(g_nLanguage, MSG_INFLATE_FAILED);
        str += e.strPath;
        str += KXT("usSrclen=");
        str.AppendInt(int(walk.GetSrcLen()));
        str += KXT("ulUnziplen=");
        AppendUnsigned(str, walk.GetUnzipLen());
        return Fail(str, INSTALL_INFLATE_FAILED, e.strFileName);
    case RECORD_BAD_LENGTH:
        break;
    }
    int nCalcSrclen = int(walk.GetCalcSrcLen());
    str = GetLangText(g_nLanguage, MSG_INFLATE_FAILED);
    str += KXT("_2");
    str += e.strPath;
    str += KXT("nCalcSrclen=");
    str.AppendInt(nCalcSrclen);
    str += KXT("iSourceLen=");
    str.AppendInt(e.nSourceLen);
    TraceA("install %s calcsrclen=%d recsrclen=%d\r\n", strPathA.GetString(), nCalcSrclen, e.nSourceLen);
    return Fail(str, INSTALL_BAD_LENGTH, e.strFileName);
}

bool Extraction::IsStopped()
{
    return m_context.isStopped();
}

// A failed or short write (a full disk) ends the run: the file's length check
// counts inflated bytes and would not notice.
bool Extraction::OnChunk(const unsigned char* pData, int nLen)
{
    const Entry& e = *m_pEntry;
    int nDone = 0;
    while (nDone < nLen) {
        SetLastError(ERROR_SUCCESS);
        int n = m_out.Write(pData + nDone, nLen - nDone);
        if (n <= 0) {
            int nError = int(GetLastError());
            KxStringW str(kWriteFailedText);
            str += e.strPath;
            str += KXT("  errcode=");
            str.AppendInt(nError ? nError : ERROR_DISK_FULL);
            return Fail(str, INSTALL_WRITE_FAILED, e.strPath);
        }
        nDone += n;
    }
    int nTotal = e.nSourceLen;
    int nAmount = nLen;
    tagPROGRESSINFO info = {&nTotal, &nAmount, e.strFileName};
    m_context.report(INSTALL_PROGRESS, &info);
    if (m_pPause) m_pPause->Wait(kChunkPauseMs);
    return true;
}

void Extraction::Close()
{
    m_pSolid.reset();
    m_package.Close();
    m_pPause.reset();
}
