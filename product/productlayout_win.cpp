// The shell folders the layout's places stand in, looked up here alone.
#include "productlayout.h"

#include <shlobj.h>

namespace {

// Empty when the shell has no such folder.
KxStringW SpecialFolder(int nCsidl, KxFolderUse use)
{
    WCHAR szPath[MAX_PATH] = {0};
    if (!SHGetSpecialFolderPathW(nullptr, szPath, nCsidl, use == KX_FOLDER_CREATE ? TRUE : FALSE))
        return KxStringW();
    return KxStringW(szPath);
}

}  // namespace

KxStringW KxProductLayout::StartMenu(KxFolderUse use) const
{
    return StartMenuIn(SpecialFolder(CSIDL_COMMON_PROGRAMS, use));
}

KxStringW KxProductLayout::DesktopLink(KxFolderUse use) const
{
    return DesktopLinkIn(SpecialFolder(CSIDL_COMMON_DESKTOPDIRECTORY, use));
}
