#include "removalplan.h"

#include "productfiles.h"

#include <algorithm>
#include <set>
#include <string>

namespace {

KxStringW Lower(const KxStringW& str)
{
    KxStringW strLower = str;
    strLower.MakeLower();
    return strLower;
}

int Depth(const KxStringW& strFolder)
{
    int n = 0;
    for (int i = 0; i < strFolder.GetLength(); ++i) n += strFolder.GetAt(i) == KXT('\\');
    return n;
}

typedef std::basic_string<KXCHAR> Key;

// Adds strName to names unless a name the same but for letter case is there.
void AddOnce(std::vector<KxStringW>& names, std::set<Key>& seen, const KxStringW& strName)
{
    KxStringW strLower = Lower(strName);
    if (seen.insert(Key(strLower.GetString(), size_t(strLower.GetLength()))).second) names.push_back(strName);
}

KxStringW WithSlash(const KxStringW& strDir)
{
    KxStringW str = strDir;
    if (!str.IsEmpty() && str.GetAt(str.GetLength() - 1) != KXT('\\')) str += KXT('\\');
    return str;
}

}  // namespace

bool SameName(const KxStringW& a, const KxStringW& b)
{
    return KxStrCmp(Lower(a).GetString(), Lower(b).GetString()) == 0;
}

bool SameFolder(const KxStringW& a, const KxStringW& b)
{
    return SameName(WithSlash(a), WithSlash(b));
}

void MakeRemovalPlan(const std::vector<PackageEntry>& entries, const KxStringW& strSelfName, RemovalPlan& plan)
{
    plan.files.clear();
    plan.folders.clear();
    std::set<Key> seenFiles, seenFolders;
    AddOnce(plan.files, seenFiles, strSelfName);  // never planned: removed last, apart
    plan.files.clear();
    for (const PackageEntry& e : entries) {
        KxStringW strDir = WithSlash(e.strRelativePath);
        for (int i = 0; i < strDir.GetLength(); ++i)
            if (strDir.GetAt(i) == KXT('\\')) AddOnce(plan.folders, seenFolders, strDir.Left(i + 1));
        KxStringW strPath = strDir;
        strPath += e.strFileName;
        AddOnce(plan.files, seenFiles, strPath);
    }
    AddOnce(plan.files, seenFiles, KxStringW(INSTALL_LOG_NAME));
    std::stable_sort(plan.folders.begin(), plan.folders.end(),
                     [](const KxStringW& a, const KxStringW& b) { return Depth(a) > Depth(b); });
}

UninstallListResult PlanFromList(PackageFile& file, const KxStringW& strSelfName, UninstallList& list,
                                 RemovalPlan& plan)
{
    plan.files.clear();
    plan.folders.clear();
    UninstallListResult result = ReadUninstallList(file, list);
    if (result == UNINSTALL_LIST_OK) MakeRemovalPlan(list.entries, strSelfName, plan);
    return result;
}
