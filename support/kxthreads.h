// KxThreads: base of objects that do their work on threads of their own.
//
// StartThread creates a thread suspended, enters its record in a locked table
// and only then lets it run, so the thread always finds its record. The thread
// works on a copy of the record; when Run returns, it removes its record and
// closes its own stop-event handle, and its thread handle unless the caller
// took it to wait for the thread's end. Otherwise nothing joins the threads:
// the owner keeps the object alive until every Run has returned.
#pragma once

#include "kxlock.h"
#include "kxtypes.h"

struct _THREADPARAM {
    HANDLE hThread;  // from the thread creation
    DWORD dwThreadId;
    int nType;          // task code: StartThread stores 1
    int nParam;         // task argument: StartThread stores 0
    HANDLE hStopEvent;  // manual reset, created non-signalled
    bool bHandleGiven;  // the caller of StartThread owns hThread: the thread leaves it open
};

class KxThreads {
public:
    KxThreads();
    // Destroys the table only: neither waits for threads nor closes handles.
    ~KxThreads();
    KxThreads(const KxThreads&) = delete;
    KxThreads& operator=(const KxThreads&) = delete;

    // Starts one thread running Run; true when the thread was created. With
    // phThread the caller gets the thread's handle, to wait on and to close.
    bool StartThread(HANDLE* phThread = nullptr);
    // On the new thread, with the thread's own copy of its record; the result
    // is the thread's exit code.
    virtual int Run(_THREADPARAM* param) = 0;
    // True once the record's stop event is signalled (or cannot be waited on).
    static bool IsStopRequested(const _THREADPARAM* param);

protected:
    static unsigned __stdcall ThreadProc(void* arg);

    KxLckList<_THREADPARAM, const _THREADPARAM&> m_listThreads;
};
