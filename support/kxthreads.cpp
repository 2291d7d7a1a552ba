/*
 * Runs Run on threads of the object's own, each tracked by a record in the locked table.
 * StartThread creates the thread suspended and resumes it only after adding its record; ThreadProc
 * copies that record, calls Run, then removes the record and closes the handles it owns.
 */
#include "kxthreads.h"

#include <stdlib.h>
#include <x86intrin.h>

#ifdef _WIN32
#include <objbase.h>
#include <process.h>
#endif

KxThreads::KxThreads() {}

KxThreads::~KxThreads() {}

bool KxThreads::StartThread(HANDLE* phThread)
{
    unsigned id = 0;
    HANDLE thread = reinterpret_cast<HANDLE>(_beginthreadex(nullptr, 0, ThreadProc, this, CREATE_SUSPENDED, &id));
    if (!thread) return false;  // no record: it would serve no thread
    HANDLE stop = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    _THREADPARAM record = {thread, id, 1, 0, stop, phThread != nullptr};
    if (phThread) *phThread = thread;
    {
        KxAutoLocker lock(&m_listThreads);
        m_listThreads.AddTail(record);
    }
    // Only now: the thread must find its record.
    ResumeThread(thread);
    return true;
}

bool KxThreads::IsStopRequested(const _THREADPARAM* param)
{
    // Polls with a zero timeout, so it never blocks: any result but WAIT_TIMEOUT counts as a stop
    // request.
    return WaitForSingleObject(param->hStopEvent, 0) != WAIT_TIMEOUT;
}

unsigned __stdcall KxThreads::ThreadProc(void* arg)
{
    KxThreads* self = static_cast<KxThreads*>(arg);
    _THREADPARAM param = {};
    {
        KxAutoLocker lock(&self->m_listThreads);
        DWORD me = GetCurrentThreadId();
        for (auto* node = self->m_listThreads.GetHeadNode(); node; node = node->pNext)
            if (node->data.dwThreadId == me) {
                // A copy, so Run works on it without holding the table lock.
                param = node->data;
                break;
            }
    }
#ifdef _WIN32
    // A single-threaded apartment: the shortcut objects need one.
    CoInitialize(nullptr);
#endif
    // Seeded from the time-stamp counter, so threads started close together get different seeds.
    srand(static_cast<unsigned>(__rdtsc()));
    int result = self->Run(&param);
#ifdef _WIN32
    CoUninitialize();
#endif
    {
        KxAutoLocker lock(&self->m_listThreads);
        for (auto* node = self->m_listThreads.GetHeadNode(); node; node = node->pNext)
            if (node->data.hThread == param.hThread) {
                CloseHandle(param.hStopEvent);
                if (!param.bHandleGiven) CloseHandle(param.hThread);
                self->m_listThreads.RemoveAt(node);
                break;
            }
    }
    return static_cast<unsigned>(result);
}
