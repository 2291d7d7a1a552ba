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

// Shortcut paths must fit the 260-character buffers of the shell calls.
bool FitsPath(const KxStringW& str)
{
    // Strictly less than MAX_PATH, which leaves room for the NUL that CreateLinkFile's fixed
    // buffers need.
    return str.GetLength() < MAX_PATH;
}

}  // namespace

bool CreateStartMenuLinks(const KxStringW& strDir)
{
    KxProductLayout layout = ProductLayout(strDir);
    // Empty when no Start Menu folder is available; then neither shortcut is attempted.
    KxStringW strMenu = layout.StartMenu(KX_FOLDER_CREATE);
    if (strMenu.IsEmpty()) return false;
    EnsureFolder(strMenu);
    KxStringW strLink = KxProductLayout::ShortcutIn(strMenu, layout.Product());
    TraceW(KXT("CreateFileStartMenu %s\r\n"), strLink.GetString());
    // The second shortcut is attempted even if the first fails; the result is true only when both
    // were saved.
    bool bOk = CreateLinkFile(layout.MainProgram(), strLink);
    strLink = KxProductLayout::ShortcutIn(strMenu, UninstallLinkName());
    TraceW(KXT("CreateFileStartMenu %s\r\n"), strLink.GetString());
    return CreateLinkFile(layout.Uninstaller(), strLink) && bOk;
}

bool CreateDesktopLink(const KxStringW& strDir)
{
    KxProductLayout layout = ProductLayout(strDir);
    KxStringW strLink = layout.DesktopLink(KX_FOLDER_CREATE);
    // Without a link path, no COM work is done and the result is false.
    return !strLink.IsEmpty() && CreateLinkFile(layout.MainProgram(), strLink);
}

bool CreateLinkFile(const KxStringW& strTarget, const KxStringW& strLinkPath)
{
    // Checked first, so that both wcscpy calls below fit their MAX_PATH buffers.
    if (!FitsPath(strTarget) || !FitsPath(strLinkPath)) return false;
    // Every return after this line is preceded by CoUninitialize.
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
    // The working directory is the target's folder including its trailing backslash: C:\A\app.exe
    // gives C:\A\. A target with no backslash gives an empty directory.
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
    bool bSaved = SUCCEEDED(pFile->Save(szLink, TRUE));
    pFile->Release();
    pLink->Release();
    CoUninitialize();

    WCHAR szFolder[MAX_PATH] = {0};
    wcscpy(szFolder, strLinkPath);
    // Cuts off the link's file name, leaving the folder whose listing the shell is told to
    // refresh.
    if (WCHAR* pCut = wcsrchr(szFolder, L'\\')) *pCut = 0;
    SHChangeNotify(SHCNE_UPDATEDIR | SHCNE_INTERRUPT, SHCNF_PATHW | SHCNF_FLUSH, szFolder, nullptr);
    // The shell is notified even after a failed save; only the save decides the result.
    return bSaved;
}

bool RegisterUninstall(const KxStringW& strDir, unsigned long long ullInstalledBytes)
{
    KxProductLayout layout = ProductLayout(strDir);
    KxStringW strKey = layout.UninstallKey();
    // The version comes from the installed main program, so it is empty when that file has no
    // version resource.
    UninstallFacts facts = {ullInstalledBytes, ReadProgramVersion(layout.MainProgram())};
    // Sized for the most GetUninstallValues fills.
    UninstallValue values[UNINSTALL_VALUE_MAX];
    int nCount = GetUninstallValues(strDir, facts, values);
    bool bOk = true;
    // The loop keeps going after a failed write, so every value is tried, and any failure makes
    // the result false.
    for (int i = 0; i < nCount; ++i) {
        const UninstallValue& v = values[i];
        KxStringW strName(v.pszName);
        if (v.nType == UNINSTALL_DWORD)
            bOk &= WriteRegDword(strKey, v.nNumber, strName, KX_UNINSTALL_KEY_VIEW);
        else
            bOk &= WriteRegString(strKey, v.strData, strName, KX_UNINSTALL_KEY_VIEW);
    }
    return bOk;
}
