#include "productrunning.h"

#include "kxstring.h"
#include "kxsystem.h"
#include "productfiles.h"

bool IsProductProgramName(const KXCHAR* pszExeFile)
{
    return KxStrCmp(pszExeFile, KxStringW(MAIN_PROGRAM_NAME).GetString()) == 0;
}

bool IsProductRunning()
{
    KxProcessList list;
    GetProcessList(list);
    for (KxProcessList::Node* p = list.GetHeadNode(); p; p = p->pNext)
        if (IsProductProgramName(p->data.szExeFile)) return true;
    return false;
}
