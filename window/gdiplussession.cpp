#include "gdiplussession.h"
#include <gdiplus.h>
#include "kxdllsearch.h"

namespace {

// Fn is the declared type of the entry point, calling convention included;
// naming it through decltype takes no reference to the import itself.
template <typename Fn>
Fn* Entry(HMODULE hModule, const char* pszName)
{
    return reinterpret_cast<Fn*>(reinterpret_cast<void*>(::GetProcAddress(hModule, pszName)));
}

}  // namespace

CGdiplusSession::CGdiplusSession()
    : m_hModule(KxLoadSystemLibrary(L"gdiplus.dll"))
{
    auto pStartup = m_hModule ? Entry<decltype(Gdiplus::GdiplusStartup)>(m_hModule, "GdiplusStartup") : nullptr;
    Gdiplus::GdiplusStartupInput input;
    if (pStartup && pStartup(&m_token, &input, nullptr) != Gdiplus::Ok)
        m_token = 0;
}

CGdiplusSession::~CGdiplusSession()
{
    if (m_token) {
        auto pShutdown = Entry<decltype(Gdiplus::GdiplusShutdown)>(m_hModule, "GdiplusShutdown");
        if (pShutdown)
            pShutdown(m_token);
    }
    if (m_hModule)
        ::FreeLibrary(m_hModule);
}
