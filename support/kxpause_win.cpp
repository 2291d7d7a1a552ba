#include "kxpause.h"

#include "kxdllsearch.h"

namespace {

// Not in the mingw headers: Windows 10 version 1803 and later.
const DWORD kCreateWaitableTimerHighResolution = 0x00000002;
// A timer that was set fires; the bound only keeps a broken one from hanging the job.
const DWORD kTimerSlackMs = 1000;

template <typename Fn>
void LoadEntry(HMODULE hModule, const char* pszName, Fn& pfn)
{
    if (hModule) pfn = reinterpret_cast<Fn>(reinterpret_cast<void*>(GetProcAddress(hModule, pszName)));
}

// winmm.dll is not among the DLLs Windows always takes from the system folder:
// an import would let a file of that name beside the installer stand in for
// it. It is loaded from the system folder instead, and kept for the process.
KxPauseApi LoadSystemApi()
{
    KxPauseApi api = {nullptr, nullptr, nullptr};
    LoadEntry(GetModuleHandleW(L"kernel32.dll"), "CreateWaitableTimerExW", api.pfnCreateWaitableTimerExW);
    HMODULE hWinmm = KxLoadSystemLibrary(L"winmm.dll");
    LoadEntry(hWinmm, "timeBeginPeriod", api.pfnTimeBeginPeriod);
    LoadEntry(hWinmm, "timeEndPeriod", api.pfnTimeEndPeriod);
    return api;
}

}  // namespace

const KxPauseApi& KxSystemPauseApi()
{
    static const KxPauseApi s_api = LoadSystemApi();
    return s_api;
}

KxPause::KxPause() : KxPause(KxSystemPauseApi())
{
}

KxPause::KxPause(const KxPauseApi& api) : m_nMechanism(mechSleep),
                                          m_pApi(&api),
                                          m_hTimer(nullptr)
{
    if (api.pfnCreateWaitableTimerExW)
        m_hTimer = api.pfnCreateWaitableTimerExW(nullptr, nullptr, kCreateWaitableTimerHighResolution,
                                                 SYNCHRONIZE | TIMER_MODIFY_STATE);
    if (m_hTimer)
        m_nMechanism = mechHighResolutionTimer;
    else if (api.pfnTimeBeginPeriod && api.pfnTimeBeginPeriod(1) == TIMERR_NOERROR)
        m_nMechanism = mechTimerPeriod;
}

KxPause::~KxPause()
{
    if (m_hTimer) CloseHandle(m_hTimer);
    // The 1 ms timer period costs power system-wide: it ends with the object.
    if (m_nMechanism == mechTimerPeriod && m_pApi->pfnTimeEndPeriod) m_pApi->pfnTimeEndPeriod(1);
}

void KxPause::Wait(DWORD nMilliseconds)
{
    if (m_nMechanism == mechHighResolutionTimer) {
        LARGE_INTEGER due;
        due.QuadPart = -LONGLONG(nMilliseconds) * 10000;  // relative, in 100 ns units
        if (SetWaitableTimer(m_hTimer, &due, 0, nullptr, nullptr, FALSE) &&
            WaitForSingleObject(m_hTimer, nMilliseconds + kTimerSlackMs) == WAIT_OBJECT_0)
            return;
    }
    Sleep(nMilliseconds);
}
