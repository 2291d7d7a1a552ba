/*
 * Turns an uninstall entry's location into an InstalledProduct. The folder must pass the folder
 * rule and hold the main program as a file; otherwise both fields stay empty.
 */
#include "installedproduct.h"

#include "folderrule.h"
#include "productfiles.h"
#include "registration.h"
#include "versioninfo.h"

InstalledProduct InstalledProductAt(const KxStringW& strLocation)
{
    InstalledProduct product;
    if (strLocation.IsEmpty() || CheckInstallFolder(strLocation) != FOLDER_OK) return product;
    KxStringW strFolder = WithBackslash(strLocation);
    KxStringW strProgram = strFolder;
    strProgram += MAIN_PROGRAM_NAME;
    DWORD nAttr = GetFileAttributesW(strProgram);
    // A directory carrying the main program's name does not count.
    if (nAttr == INVALID_FILE_ATTRIBUTES || (nAttr & FILE_ATTRIBUTE_DIRECTORY)) return product;
    product.strFolder = strFolder;
    product.strVersion = ReadProgramVersion(strProgram);
    return product;
}
