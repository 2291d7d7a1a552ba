// The Windows half of the post-install steps: shell link files through COM
// and the uninstall entry under HKEY_LOCAL_MACHINE.
#include "registration.h"

#include "kxfile.h"
#include "kxshellguids.h"
#include "kxsystem.h"
#include "versioninfo.h"

#include <objbase.h>
#include <shlobj.h>
#include <shobjidl.h>

#include <string.h>

namespace {

// The special folder with a trailing "\"; empty when the shell has none.
KxStringW SpecialFolder(int nCsidl)
{
    WCHAR szPath[MAX_PATH] = {0};
    SHGetSpecialFolderPathW(nullptr, szPath, nCsidl, TRUE);
    KxStringW str(szPath);
    return str.IsEmpty() ? str : WithBackslash(str);
}

// Shortcut paths must fit the 260-character buffers of the shell calls.
bool FitsPath(const KxStringW& str)
{
    return str.GetLength() < MAX_PATH;
}

}  // namespace

int CreateFileStartMenu(const KxStringW& strTarget, const KxStringW& strName)
{
    KxStringW strFolder = SpecialFolder(CSIDL_COMMON_PROGRAMS);
    if (strFolder.IsEmpty()) return 0;
    strFolder += ProductNameW();
    strFolder += KXT('\\');
    EnsureFolder(strFolder);
    KxStringW strLink = strFolder;
    strLink += strName;
    TraceW(KXT("CreateFileStartMenu %s\r\n"), strLink.GetString());
    CreateLinkFile(strTarget, strLink);
    return 0;
}

int CreateFileDesktop(const KxStringW& strTarget, const KxStringW& strName)
{
    KxStringW strLink = SpecialFolder(CSIDL_COMMON_DESKTOPDIRECTORY);
    if (strLink.IsEmpty()) return 0;
    strLink += strName;
    CreateLinkFile(strTarget, strLink);
    return 0;
}

bool CreateLinkFile(const KxStringW& strTarget, const KxStringW& strLinkPath)
{
    if (!FitsPath(strTarget) || !FitsPath(strLinkPath)) return false;
    CoInitialize(nullptr);
    IShellLinkW* pLink = nullptr;
    if (FAILED(CoCreateInstance(kClsidShellLink, nullptr, CLSCTX_INPROC_SERVER, kIidShellLinkW,
                                reinterpret_cast<void**>(&pLink)))) {
        CoUninitialize();
        return false;
    }
    pLink->SetPath(strTarget);
    const KXCHAR* pszTarget = strTarget;
    const KXCHAR* pszSlash = wcsrchr(pszTarget, L'\\');
    KxStringW strWorkDir = pszSlash ? strTarget.Left(int(pszSlash - pszTarget) + 1) : KxStringW();
    pLink->SetWorkingDirectory(strWorkDir);
    IPersistFile* pFile = nullptr;
    if (FAILED(pLink->QueryInterface(kIidPersistFile, reinterpret_cast<void**>(&pFile)))) {
        pLink->Release();
        CoUninitialize();
        return false;
    }
    WCHAR szLink[MAX_PATH] = {0};
    wcscpy(szLink, strLinkPath);
    pFile->Save(szLink, TRUE);
    pFile->Release();
    pLink->Release();
    CoUninitialize();

    WCHAR szFolder[MAX_PATH] = {0};
    wcscpy(szFolder, strLinkPath);
    if (WCHAR* pCut = wcsrchr(szFolder, L'\\')) *pCut = 0;
    SHChangeNotify(SHCNE_UPDATEDIR | SHCNE_INTERRUPT, SHCNF_PATHW | SHCNF_FLUSH, szFolder, nullptr);
    return true;
}

bool RegisterUninstall(const KxStringW& strDir, unsigned long long ullInstalledBytes)
{
    KxStringW strKey = UninstallKeyPath();
    KxStringW strProgram = WithBackslash(strDir);
    strProgram += MAIN_PROGRAM_NAME;
    UninstallFacts facts = {ullInstalledBytes, ReadProgramVersion(strProgram)};
    UninstallValue values[UNINSTALL_VALUE_MAX];
    int nCount = GetUninstallValues(strDir, facts, values);
    for (int i = 0; i < nCount; ++i) {
        const UninstallValue& v = values[i];
        KxStringW strName(v.pszName);
        if (v.nType == UNINSTALL_DWORD)
            WriteRegDword(strKey, v.nNumber, strName);
        else
            WriteRegString(strKey, v.strData, strName);
    }
    return true;
}
