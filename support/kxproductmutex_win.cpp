#include "kxproductmutex.h"

#include "kxstring.h"

#include <windows.h>
#include <sddl.h>

namespace {

const wchar_t kNamespace[] = L"kxsetup";
const wchar_t kGlobalPrefix[] = L"Global\\kxsetup-";
// The namespace's own object may be opened by administrators only.
const wchar_t kNamespaceSddl[] = L"D:(A;;GA;;;BA)";

// The product's part of the name: a "\" would name a folder of the namespace.
KxStringW ProductPart(const KXCHAR* pszProduct)
{
    KxStringW str(L"product-");
    for (const KXCHAR* p = pszProduct; *p; ++p) str += (*p == L'\\') ? L'_' : *p;
    return str;
}

// Wine 8 has no private namespaces: CreateBoundaryDescriptorW fails, and
// AddSIDToBoundaryDescriptor is a stub that ends the process when called
// (no export tells a stub from the function). So that a Wine that makes the
// first work but not the second does not end the installer, Wine takes the
// global name at once.
bool IsWine()
{
    HMODULE hNtdll = GetModuleHandleW(L"ntdll.dll");
    return hNtdll && GetProcAddress(hNtdll, "wine_get_version");
}

HANDLE OpenAdminNamespace()
{
    if (IsWine()) return nullptr;
    HANDLE hBoundary = CreateBoundaryDescriptorW(kNamespace, 0);
    if (!hBoundary) return nullptr;
    BYTE sid[SECURITY_MAX_SID_SIZE];
    DWORD cbSid = sizeof(sid);
    HANDLE hNamespace = nullptr;
    if (CreateWellKnownSid(WinBuiltinAdministratorsSid, nullptr, sid, &cbSid) &&
        AddSIDToBoundaryDescriptor(&hBoundary, sid)) {
        SECURITY_ATTRIBUTES sa = {sizeof(sa), nullptr, FALSE};
        if (ConvertStringSecurityDescriptorToSecurityDescriptorW(kNamespaceSddl, SDDL_REVISION_1,
                                                                 &sa.lpSecurityDescriptor, nullptr)) {
            hNamespace = CreatePrivateNamespaceW(&sa, hBoundary, kNamespace);
            LocalFree(sa.lpSecurityDescriptor);
        }
        if (!hNamespace) hNamespace = OpenPrivateNamespaceW(hBoundary, kNamespace);
    }
    DeleteBoundaryDescriptor(hBoundary);
    return hNamespace;
}

}  // namespace

KxProductMutex::KxProductMutex() : m_hNamespace(nullptr),
                                   m_hMutex(nullptr)
{
}

KxProductMutex::~KxProductMutex()
{
    Release();
}

KxProductMutex::ClaimResult KxProductMutex::Claim(const KXCHAR* pszProduct)
{
    if (m_hMutex) return CLAIMED;
    m_hNamespace = OpenAdminNamespace();
    KxStringW strName(m_hNamespace ? kNamespace : kGlobalPrefix);
    if (m_hNamespace) strName += L'\\';
    strName += ProductPart(pszProduct);
    HANDLE hMutex = CreateMutexW(nullptr, TRUE, strName);
    DWORD nError = GetLastError();
    if (hMutex && nError != ERROR_ALREADY_EXISTS) {
        m_hMutex = hMutex;
        return CLAIMED;
    }
    // Open elsewhere: by another of our programs, or (denied) by one that
    // runs as another user.
    if (hMutex) CloseHandle(hMutex);
    Release();
    return (hMutex || nError == ERROR_ACCESS_DENIED) ? HELD_ELSEWHERE : CLAIM_FAILED;
}

void KxProductMutex::Release()
{
    if (m_hMutex) {
        ReleaseMutex(m_hMutex);
        CloseHandle(m_hMutex);
        m_hMutex = nullptr;
    }
    if (m_hNamespace) {
        ClosePrivateNamespace(m_hNamespace, 0);
        m_hNamespace = nullptr;
    }
}

bool KxProductMutex::IsHeld() const
{
    return m_hMutex != nullptr;
}
