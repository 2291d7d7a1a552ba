#include "removalplan.h"

#include "foldcase.h"
#include "productfiles.h"
#include "setaside.h"

#include <algorithm>

namespace {

int Depth(const KxStringW& strFolder)
{
    int n = 0;
    for (int i = 0; i < strFolder.GetLength(); ++i) n += strFolder.GetAt(i) == KXT('\\');
    return n;
}

// A name and its folded form (Windows' letter-case rule), which orders and compares it.
struct Named {
    KxStringW strName;
    KxStringW strKey;
};

Named MakeNamed(const KxStringW& strName)
{
    return Named{strName, FoldCase(strName)};
}

int Compare(const Named& a, const Named& b)
{
    return KxStrCmp(a.strKey.GetString(), b.strKey.GetString());
}

// Sorts by before, then keeps the first of each run of names that are the
// same but for letter case.
template <class Before>
std::vector<KxStringW> SortedOnce(std::vector<Named>& names, Before before)
{
    std::stable_sort(names.begin(), names.end(), before);
    std::vector<KxStringW> out;
    for (size_t i = 0; i < names.size(); ++i)
        if (i == 0 || Compare(names[i - 1], names[i]) != 0) out.push_back(names[i].strName);
    return out;
}

}  // namespace

bool IsKeptCopyOf(const KxStringW& strName, const KxStringW& strListed)
{
    KxStringW strMark(SET_ASIDE_MARK);
    int nListed = strListed.GetLength(), nMarked = nListed + strMark.GetLength();
    if (strName.GetLength() < nMarked || !SameName(strName.Left(nListed), strListed) ||
        !SameName(strName.Mid(nListed, strMark.GetLength()), strMark))
        return false;
    for (int i = nMarked; i < strName.GetLength(); ++i)
        if (strName.GetAt(i) < KXT('0') || strName.GetAt(i) > KXT('9')) return false;
    return true;
}

void MakeRemovalPlan(const std::vector<PackageEntry>& entries, const KxStringW& strSelfName, RemovalPlan& plan)
{
    std::vector<Named> files, folders;
    plan.keptCopiesOf.clear();
    for (const PackageEntry& e : entries) {
        // Joined as the installer joins them, with nothing put between: the
        // entry check passed this very text.
        KxStringW strPath = e.strRelativePath;
        strPath += e.strFileName;
        for (int i = 0; i < strPath.GetLength(); ++i)
            if (strPath.GetAt(i) == KXT('\\')) folders.push_back(MakeNamed(strPath.Left(i + 1)));
        plan.keptCopiesOf.push_back(strPath);
        // The uninstaller itself is never planned: it goes last, apart.
        if (!SameName(strPath, strSelfName)) files.push_back(MakeNamed(strPath));
    }
    files.push_back(MakeNamed(KxStringW(INSTALL_LOG_NAME)));
    plan.files = SortedOnce(files, [](const Named& a, const Named& b) { return Compare(a, b) < 0; });
    // Deepest first; names of one depth in order, so that equal ones meet.
    plan.folders = SortedOnce(folders, [](const Named& a, const Named& b) {
        int da = Depth(a.strName), db = Depth(b.strName);
        return da != db ? da > db : Compare(a, b) < 0;
    });
}

UninstallListResult PlanFromList(PackageFile& file, const KxStringW& strSelfName, UninstallList& list,
                                 RemovalPlan& plan)
{
    plan.files.clear();
    plan.folders.clear();
    plan.keptCopiesOf.clear();
    UninstallListResult result = ReadUninstallList(file, list);
    if (result == UNINSTALL_LIST_OK) MakeRemovalPlan(list.entries, strSelfName, plan);
    return result;
}
