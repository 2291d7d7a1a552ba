// The platform-neutral part of KxSafeTree: the walk from D to a folder.
#include "safefile.h"

#include "safefile_held.h"

KxSafeTree::KxSafeTree() {}

KxSafeTree::~KxSafeTree() {}

KxSafeTree::Held::~Held()
{
    Close();
}

const KxStringW& KxSafeTree::PathOf(int nFolder) const
{
    return m_folders[size_t(nFolder)]->strPath;
}

KxSafeResult KxSafeTree::Refuse(const KxStringW& strPath)
{
    m_strLink = strPath;
    return SAFE_LINK;
}

KxSafeResult KxSafeTree::Folder(const KxStringW& strRel, ISafeFolderMade* pMade, int& nFolder)
{
    nFolder = -1;
    if (!IsOpen()) {
        KxSafeResult r = OpenRoot(m_strRoot, pMade != nullptr);
        if (r != SAFE_OK) return r;
    }
    int nAt = 0;
    for (int i = 0; i < strRel.GetLength(); ++i) {
        if (strRel.GetAt(i) != KXT('\\')) continue;
        KxStringW strPrefix = strRel.Left(i + 1);
        auto it = m_index.find(strPrefix);
        if (it != m_index.end()) {
            nAt = it->second;
            continue;
        }
        int nStart = m_folders[size_t(nAt)]->strRel.GetLength();
        KxStringW strName = strRel.Mid(nStart, i - nStart);
        // An empty name would open the parent again; the entry checks refuse these before.
        if (strName.IsEmpty() || !KxStrCmp(strName, KXT(".")) || !KxStrCmp(strName, KXT(".."))) {
            SetLastError(ERROR_INVALID_PARAMETER);
            return SAFE_FAILED;
        }
        KxSafeResult r = OpenChild(nAt, strName, strPrefix, pMade != nullptr, nAt);
        if (r != SAFE_OK) return r;
        m_index[strPrefix] = nAt;
        if (m_folders[size_t(nAt)]->bMade) pMade->OnFolderMade(nAt);
    }
    nFolder = nAt;
    return SAFE_OK;
}
