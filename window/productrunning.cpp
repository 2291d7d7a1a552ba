/*
 * Scans the process list for an executable name exactly equal to MAIN_PROGRAM_NAME, compared
 * case-sensitively.
 */
#include "productrunning.h"
#include <wchar.h>
#include "kxsystem.h"
#include "productfiles.h"

bool IsProductRunning()
{
    // The L"" prefix makes the concatenated literal wide.
    const wchar_t* pszProgram = L"" MAIN_PROGRAM_NAME;
    KxProcessList list;
    GetProcessList(list);
    for (KxProcessList::Node* p = list.GetHeadNode(); p; p = p->pNext)
        if (wcscmp(p->data.szExeFile, pszProgram) == 0)
            return true;
    return false;
}
