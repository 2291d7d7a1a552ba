// Threads, events, locks and time of the Linux Win32 subset.
#include <errno.h>
#include <pthread.h>
#include <sys/syscall.h>
#include <time.h>
#include <unistd.h>

#include <condition_variable>
#include <memory>
#include <mutex>

#include "kxposix_internal.h"

// The spin count is ignored. A recursive mutex lets the owning thread enter again; cs owns it
// until DeleteCriticalSection.
BOOL InitializeCriticalSectionAndSpinCount(LPCRITICAL_SECTION cs, DWORD)
{
    cs->impl = new std::recursive_mutex;
    return TRUE;
}

void EnterCriticalSection(LPCRITICAL_SECTION cs)
{
    static_cast<std::recursive_mutex*>(cs->impl)->lock();
}

void LeaveCriticalSection(LPCRITICAL_SECTION cs)
{
    static_cast<std::recursive_mutex*>(cs->impl)->unlock();
}

void DeleteCriticalSection(LPCRITICAL_SECTION cs)
{
    delete static_cast<std::recursive_mutex*>(cs->impl);
    cs->impl = nullptr;
}

// Both return the new value, with full sequential ordering.
LONG InterlockedIncrement(volatile LONG* value) { return __atomic_add_fetch(value, 1, __ATOMIC_SEQ_CST); }
LONG InterlockedDecrement(volatile LONG* value) { return __atomic_sub_fetch(value, 1, __ATOMIC_SEQ_CST); }

void Sleep(DWORD milliseconds)
{
    struct timespec ts = {static_cast<time_t>(milliseconds / 1000), static_cast<long>(milliseconds % 1000) * 1000000L};
    // nanosleep writes the time left back into ts, so after a signal the sleep resumes for the
    // remainder instead of starting over.
    while (nanosleep(&ts, &ts) != 0 && errno == EINTR) {
    }
}

void GetLocalTime(LPSYSTEMTIME st)
{
    struct timespec now;
    // Seconds and milliseconds come from one clock reading, so they belong together.
    clock_gettime(CLOCK_REALTIME, &now);
    struct tm local;
    localtime_r(&now.tv_sec, &local);
    st->wYear = static_cast<WORD>(local.tm_year + 1900);
    st->wMonth = static_cast<WORD>(local.tm_mon + 1);
    st->wDayOfWeek = static_cast<WORD>(local.tm_wday);
    st->wDay = static_cast<WORD>(local.tm_mday);
    st->wHour = static_cast<WORD>(local.tm_hour);
    st->wMinute = static_cast<WORD>(local.tm_min);
    st->wSecond = static_cast<WORD>(local.tm_sec);
    st->wMilliseconds = static_cast<WORD>(now.tv_nsec / 1000000);
}

// The kernel thread id, the same number /proc uses, not pthread_self.
DWORD GetCurrentThreadId() { return static_cast<DWORD>(syscall(SYS_gettid)); }

namespace {

// What the thread and its handle share: the handle may be closed while the
// thread runs, and the thread may end while the handle is open.
struct ThreadState {
    unsigned(__stdcall* start)(void*);
    void* arg;
    std::mutex mutex;
    std::condition_variable cv;
    DWORD id = 0;
    // Set by the new thread itself; _beginthreadex waits for it before returning.
    bool idKnown = false;
    // While this is false the new thread waits before running start, which is how CREATE_SUSPENDED
    // works.
    bool resumed = false;
    bool ended = false;  // what waiting on the handle waits for
};

struct ThreadObject : KxHandleObject {
    std::shared_ptr<ThreadState> state;
};

// p is a heap copy of the shared_ptr made by _beginthreadex. Copying and then deleting it moves
// that reference onto this thread, so the state lives as long as either side uses it.
void* ThreadMain(void* p)
{
    std::shared_ptr<ThreadState> state(*static_cast<std::shared_ptr<ThreadState>*>(p));
    delete static_cast<std::shared_ptr<ThreadState>*>(p);
    {
        std::unique_lock<std::mutex> lock(state->mutex);
        state->id = GetCurrentThreadId();
        state->idKnown = true;
        state->cv.notify_all();
        state->cv.wait(lock, [&] { return state->resumed; });
    }
    // The lock is not held while start runs, so waiters and ResumeThread are not blocked; start's
    // return value is discarded.
    state->start(state->arg);
    std::lock_guard<std::mutex> lock(state->mutex);
    state->ended = true;
    state->cv.notify_all();
    return nullptr;
}

struct EventObject : KxHandleObject {
    std::mutex mutex;
    std::condition_variable cv;
    bool manualReset = true;
    bool signalled = false;
};

}  // namespace

uintptr_t _beginthreadex(void*, unsigned stackSize, unsigned(__stdcall* start)(void*), void* arg,
                         unsigned flags, unsigned* threadId)
{
    auto state = std::make_shared<ThreadState>();
    state->start = start;
    state->arg = arg;
    state->resumed = !(flags & CREATE_SUSPENDED);
    pthread_attr_t attr;
    pthread_attr_init(&attr);
    // The thread is detached and never joined. Waiting on its handle watches ended instead.
    pthread_attr_setdetachstate(&attr, PTHREAD_CREATE_DETACHED);
    if (stackSize) pthread_attr_setstacksize(&attr, stackSize);
    pthread_t thread;
    auto* forThread = new std::shared_ptr<ThreadState>(state);
    int err = pthread_create(&thread, &attr, ThreadMain, forThread);
    pthread_attr_destroy(&attr);
    if (err) {
        // The thread never took its copy of the state, so the copy is freed here.
        delete forThread;
        errno = err;
        KxSetLastErrno(err);
        return 0;
    }
    // The identifier is the thread's own: wait until it has told it.
    {
        std::unique_lock<std::mutex> lock(state->mutex);
        state->cv.wait(lock, [&] { return state->idKnown; });
        if (threadId) *threadId = state->id;
    }
    auto* object = new ThreadObject;
    object->state = state;
    // The handle holds its own reference to the state, so CloseHandle can free the handle while
    // the thread still runs.
    return reinterpret_cast<uintptr_t>(static_cast<KxHandleObject*>(object));
}

DWORD ResumeThread(HANDLE thread)
{
    ThreadObject* object = KxHandleAs<ThreadObject>(thread);
    if (!object) {
        SetLastError(ERROR_INVALID_HANDLE);
        return static_cast<DWORD>(-1);
    }
    std::lock_guard<std::mutex> lock(object->state->mutex);
    // The previous count is only ever 0 or 1, because suspends are not counted.
    DWORD previous = object->state->resumed ? 0 : 1;
    object->state->resumed = true;
    object->state->cv.notify_all();
    return previous;
}

HANDLE CreateEventW(LPSECURITY_ATTRIBUTES, BOOL manualReset, BOOL initialState, LPCWSTR name)
{
    if (name) {
        SetLastError(ERROR_INVALID_PARAMETER);  // named events are not supported
        return nullptr;
    }
    auto* event = new EventObject;
    // A manual-reset event stays signalled after waits. An auto-reset event is cleared by the wait
    // that sees it.
    event->manualReset = manualReset != FALSE;
    event->signalled = initialState != FALSE;
    return static_cast<KxHandleObject*>(event);
}

BOOL SetEvent(HANDLE h)
{
    EventObject* event = KxHandleAs<EventObject>(h);
    if (!event) {
        SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    std::lock_guard<std::mutex> lock(event->mutex);
    event->signalled = true;
    event->cv.notify_all();
    return TRUE;
}

namespace {

DWORD WaitForThread(ThreadObject* thread, DWORD milliseconds)
{
    std::unique_lock<std::mutex> lock(thread->state->mutex);
    auto isEnded = [&] { return thread->state->ended; };
    // The predicate forms of wait guard against spurious wakeups. A timed wait gives WAIT_TIMEOUT
    // if the thread has not ended.
    if (milliseconds == INFINITE)
        thread->state->cv.wait(lock, isEnded);
    else if (!thread->state->cv.wait_for(lock, std::chrono::milliseconds(milliseconds), isEnded))
        return WAIT_TIMEOUT;
    return WAIT_OBJECT_0;
}

}  // namespace

DWORD WaitForSingleObject(HANDLE h, DWORD milliseconds)
{
    // Thread handles are tried first, then events. Any other handle fails with WAIT_FAILED.
    if (ThreadObject* thread = KxHandleAs<ThreadObject>(h)) return WaitForThread(thread, milliseconds);
    EventObject* event = KxHandleAs<EventObject>(h);
    if (!event) {
        SetLastError(ERROR_INVALID_HANDLE);
        return WAIT_FAILED;
    }
    std::unique_lock<std::mutex> lock(event->mutex);
    auto isSet = [&] { return event->signalled; };
    if (milliseconds == 0) {
        // A poll (the job asks for its stop event after every chunk): no timed wait.
        if (!isSet()) return WAIT_TIMEOUT;
    } else if (milliseconds == INFINITE)
        event->cv.wait(lock, isSet);
    else if (!event->cv.wait_for(lock, std::chrono::milliseconds(milliseconds), isSet))
        return WAIT_TIMEOUT;
    // This runs under the lock. With auto reset, only the first waiter to take the lock after
    // SetEvent sees the event set and clears it, while the others keep waiting.
    if (!event->manualReset) event->signalled = false;
    return WAIT_OBJECT_0;
}
