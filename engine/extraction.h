// One run of the installation job over one package: the manifest, then the
// entries one by one. Every failure is logged and reported here, once, and
// ends the run.
#pragma once

#include "installation.h"
#include "kxini.h"
#include "kxpause.h"
#include "package.h"

#include <memory>
#include <vector>

class Extraction {
public:
    Extraction(Installation& job, _THREADPARAM* pParam);

    // Opens the package and loads the manifest; false once the failure is reported.
    bool Open();
    int GetCount();
    // The first progress report: the sum of every extracted file's length.
    void SendTotal(int nCount);
    // Extracts entry i (entry 0, the installer itself, is skipped); false once
    // the run has ended with a failure report.
    bool ExtractEntry(int nIndex);
    void Close();

private:
    struct Entry {
        int nIndex = 0;
        int nSourceLen = 0;
        int nFilePos = 0;
        KxStringW strRelativePath;
        KxStringW strFileName;
        KxStringW strPath;    // installation folder + relativepath + filename
        KxStringW strFolder;  // strPath up to and including its last "\"
    };

    void ReadEntry(int nIndex, Entry& e);
    bool CheckEntry(int nIndex, const Entry& e);
    bool ExtractRecord(KxFileEx& out, const Entry& e);
    bool InflateChunk(const Entry& e, int nChunk, WORD nSrcLen, WORD nBlockLen);
    bool WriteChunk(KxFileEx& out, const Entry& e, int nLen);
    // Logs the line, closes the package, sends the report; always false.
    bool Fail(const KxStringW& strLog, int nCode, const KXCHAR* pszData);

    Installation& m_job;
    _THREADPARAM* m_pParam;
    PackageFile m_package;
    std::vector<unsigned char> m_text;
    KxIniFile m_ini;
    // One chunk at a time, reused for every chunk of every file.
    std::vector<unsigned char> m_in;
    std::vector<unsigned char> m_out;
    // The pause after each chunk, while the files are written; none when the
    // job runs unpaced.
    std::unique_ptr<KxPause> m_pPause;
};

// Whether relativepath + filename stays inside the installation folder: every
// "\"-separated name in it non-empty (so no leading "\"), not made of dots and
// spaces only (".", ".."), and without "/" or ":" (drives, streams).
bool IsSafeEntryPath(const KxStringW& strRelativePath, const KxStringW& strFileName);
