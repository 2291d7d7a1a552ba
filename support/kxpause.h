// The pause after each chunk of an installation, as long as it is asked to
// be. On Windows, Sleep ends at a tick of the system timer, 15.6 ms apart by
// default: a 2 ms pause would last eight times as long, and a 100 MB product
// (3,200 chunks) would wait 50 s instead of 6.4 s. The object picks the most
// precise mechanism the system offers and holds it for its own life only.
#pragma once

#include "kxtypes.h"

#ifdef _WIN32
#include <mmsystem.h>

typedef HANDLE(WINAPI* KxCreateWaitableTimerExFn)(LPSECURITY_ATTRIBUTES, LPCWSTR, DWORD, DWORD);
typedef MMRESULT(WINAPI* KxTimePeriodFn)(UINT);

// The calls behind the mechanisms; tests hand in their own to play older or
// newer systems.
struct KxPauseApi {
    // Null where kernel32 lacks it; fails with the high-resolution flag
    // before Windows 10 version 1803.
    KxCreateWaitableTimerExFn pfnCreateWaitableTimerExW;
    KxTimePeriodFn pfnTimeBeginPeriod;
    KxTimePeriodFn pfnTimeEndPeriod;
};

// The running system's calls, looked up at run time (winmm.dll from the system folder).
const KxPauseApi& KxSystemPauseApi();
#endif

class KxPause {
public:
    enum Mechanism {
        mechSleep,                // Sleep as the system's timer allows (Linux: exact)
        mechHighResolutionTimer,  // a high-resolution waitable timer
        mechTimerPeriod,          // Sleep with the system timer at 1 ms while the object lives
    };

    KxPause();
#ifdef _WIN32
    explicit KxPause(const KxPauseApi& api);
#endif
    ~KxPause();
    KxPause(const KxPause&) = delete;
    KxPause& operator=(const KxPause&) = delete;

    void Wait(DWORD nMilliseconds);
    Mechanism GetMechanism() const { return m_nMechanism; }

private:
    Mechanism m_nMechanism;
#ifdef _WIN32
    const KxPauseApi* m_pApi;
    HANDLE m_hTimer;
#endif
};
