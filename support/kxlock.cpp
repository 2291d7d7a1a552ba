#include "kxlock.h"

#include <stdio.h>
#include <string.h>

KxLocker::KxLocker() : m_ref(0)
{
    memset(m_name, 0, sizeof m_name);
    InitializeCriticalSectionAndSpinCount(&m_cs, 4000);
}

KxLocker::~KxLocker()
{
    DeleteCriticalSection(&m_cs);
    // A lock destroyed while held, or locked and unlocked unevenly.
    if (m_ref != 0) printf("~KxLocker m_ref=%d name=%s\r\n", static_cast<int>(m_ref), m_name);
}

void KxLocker::Lock()
{
    EnterCriticalSection(&m_cs);
    InterlockedIncrement(&m_ref);
}

void KxLocker::Unlock()
{
    // The count goes down while the lock is still held: once it is left, the
    // next holder may destroy the lock (a thread's last table access).
    InterlockedDecrement(&m_ref);
    LeaveCriticalSection(&m_cs);
}

KxAutoLocker::KxAutoLocker(KxLocker* locker) : m_pLocker(locker),
                                               m_bHeld(0)
{
    if (m_pLocker) {
        m_pLocker->Lock();
        m_bHeld = 1;
    }
}

KxAutoLocker::~KxAutoLocker() { Unlock(); }

void KxAutoLocker::Unlock()
{
    if (m_pLocker && m_bHeld == 1) {
        m_pLocker->Unlock();
        m_pLocker = nullptr;
        m_bHeld = 0;
    }
}
