// One run of the installation job over one package: the manifest, then the
// entries one by one. It records what it creates and sets aside; a failure is
// logged, kept (code and text) and ends the walk. The job alone then undoes or
// commits the record and sends the report.
#pragma once

#include "extractioncontext.h"
#include "installreport.h"
#include "kxini.h"
#include "kxpause.h"
#include "packagerecord.h"
#include "rollbackrecord.h"
#include "solidwalk.h"

#include <memory>
#include <vector>

class Extraction : private IChunkReceiver {
public:
    Extraction(const ExtractionContext& context, RollbackRecord& record);

    // Opens the package and loads the manifest; false on a failure (Failure*).
    bool Open();
    int GetCount();
    // The sum of every extracted file's length (entries 1 to nCount - 1).
    unsigned long long TotalBytes(int nCount);
    // The first progress report: that sum.
    void SendTotal(int nCount);
    // Extracts entry i (entry 0, the installer itself, is skipped); false on
    // a failure, which ends the walk.
    bool ExtractEntry(int nIndex);
    void Close();
    // The failure's report code and its text (a name or a path; empty: none).
    int FailureCode() const { return m_nFailureCode; }
    const KxStringW& FailureText() const { return m_strFailureText; }

private:
    struct Entry : PackageEntry {
        KxStringW strPath;    // installation folder + relativepath + filename
        KxStringW strFolder;  // strPath up to and including its last "\"
    };

    void ReadEntry(int nIndex, Entry& e);
    bool CheckEntry(int nIndex, const Entry& e);
    bool ExtractRecord(const Entry& e);
    // The record's chunks, as the walk hands them over: written, then reported.
    bool IsStopped() override;
    bool OnChunk(const unsigned char* pData, int nLen) override;
    // Logs the line, closes the output, keeps the code and text; always false.
    bool Fail(const KxStringW& strLog, int nCode, const KXCHAR* pszData);

    const ExtractionContext& m_context;
    RollbackRecord& m_record;
    PackageFile m_package;
    std::vector<unsigned char> m_text;
    KxIniFile m_ini;
    RecordWalk m_walk;
    // The solid form's reader, in place of the record walk when the
    // manifest describes that form.
    std::unique_ptr<SolidWalk> m_pSolid;
    EntryPathSet m_paths;  // the entries checked so far
    // The entry and output file of the record being walked.
    const Entry* m_pEntry = nullptr;
    KxFileEx m_out;
    // The pause after each chunk, while the files are written; none when the
    // job runs unpaced.
    std::unique_ptr<KxPause> m_pPause;
    int m_nFailureCode = INSTALL_COMPLETED;
    KxStringW m_strFailureText;
};
