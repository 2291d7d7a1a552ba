#include <atomic>
#include <mutex>
#include <vector>

#include "kxtest.h"
#include "kxthreads.h"

namespace {

// Records what each thread body saw; the result of Run is chosen per test.
class Recorder : public KxThreads {
public:
    explicit Recorder(int result = 0) : m_nResult(result) {}

    int Run(_THREADPARAM* param) override
    {
        std::lock_guard<std::mutex> hold(m_mutex);
        Seen seen = {*param, GetCurrentThreadId(), IsStopRequested(param)};
        m_seen.push_back(seen);
        return m_nResult;
    }

    int TableCount()
    {
        KxAutoLocker lock(&m_listThreads);
        return m_listThreads.GetCount();
    }

    // Waits (bounded) until every started thread has removed its record.
    bool WaitForEmptyTable(int started)
    {
        for (int i = 0; i < 1000; i++) {
            {
                std::lock_guard<std::mutex> hold(m_mutex);
                if (static_cast<int>(m_seen.size()) == started && TableCount() == 0) return true;
            }
            Sleep(10);
        }
        return false;
    }

    // Runs the thread routine on the calling thread, with a record of its own.
    unsigned RunHere(HANDLE thread, HANDLE stop)
    {
        _THREADPARAM record = {thread, GetCurrentThreadId(), 3, 4, stop, false};
        {
            KxAutoLocker lock(&m_listThreads);
            m_listThreads.AddTail(record);
        }
        return ThreadProc(this);
    }

    unsigned RunWithoutRecord() { return ThreadProc(this); }

    struct Seen {
        _THREADPARAM param;
        DWORD dwRunningId;
        bool bStopRequested;
    };
    std::mutex m_mutex;
    std::vector<Seen> m_seen;
    int m_nResult;
};

}  // namespace

TEST(Threads, EachThreadGetsItsOwnRecord)
{
    Recorder r;
    ASSERT_TRUE(r.StartThread());
    ASSERT_TRUE(r.StartThread());
    ASSERT_TRUE(r.WaitForEmptyTable(2));
    ASSERT_EQ(2u, r.m_seen.size());
    for (const Recorder::Seen& s : r.m_seen) {
        EXPECT_EQ(s.dwRunningId, s.param.dwThreadId);  // matched by identifier
        EXPECT_NE(nullptr, s.param.hThread);
        EXPECT_NE(nullptr, s.param.hStopEvent);
        EXPECT_EQ(1, s.param.nType);
        EXPECT_EQ(0, s.param.nParam);
        EXPECT_FALSE(s.bStopRequested);
    }
    EXPECT_NE(r.m_seen[0].param.dwThreadId, r.m_seen[1].param.dwThreadId);
    EXPECT_NE(r.m_seen[0].param.hThread, r.m_seen[1].param.hThread);
    EXPECT_EQ(0, r.TableCount());
}

TEST(Threads, ResultIsTheExitCodeAndTheRecordGoes)
{
    Recorder r(7);
    // Stand-ins for the thread's handles: the routine closes whatever it holds.
    HANDLE thread = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    HANDLE stop = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    EXPECT_EQ(7u, r.RunHere(thread, stop));
    EXPECT_EQ(0, r.TableCount());
    ASSERT_EQ(1u, r.m_seen.size());
    EXPECT_EQ(3, r.m_seen[0].param.nType);  // a copy of the record it found
    EXPECT_EQ(4, r.m_seen[0].param.nParam);
#ifdef _WIN32
    DWORD flags;
    EXPECT_FALSE(GetHandleInformation(thread, &flags));
    EXPECT_FALSE(GetHandleInformation(stop, &flags));
#endif
}

// The caller that takes the thread's handle waits on it for the very end:
// the body has run and the record is gone when the wait returns.
TEST(Threads, TheCallerWaitsOnTheThreadsHandle)
{
    Recorder r(5);
    HANDLE thread = nullptr;
    ASSERT_TRUE(r.StartThread(&thread));
    ASSERT_NE(nullptr, thread);
    EXPECT_EQ(WAIT_OBJECT_0, WaitForSingleObject(thread, 60000));
    EXPECT_EQ(0, r.TableCount());
    EXPECT_EQ(1u, r.m_seen.size());
    EXPECT_TRUE(r.m_seen[0].param.bHandleGiven);
#ifdef _WIN32
    DWORD nExit = 0;
    EXPECT_TRUE(GetExitCodeThread(thread, &nExit));
    EXPECT_EQ(5u, nExit);
#endif
    EXPECT_TRUE(CloseHandle(thread));
}

TEST(Threads, WithoutARecordTheBodyRunsOnZeros)
{
    Recorder r(5);
    EXPECT_EQ(5u, r.RunWithoutRecord());
    ASSERT_EQ(1u, r.m_seen.size());
    EXPECT_EQ(0u, r.m_seen[0].param.dwThreadId);
    EXPECT_EQ(nullptr, r.m_seen[0].param.hStopEvent);
    // A wait that fails is no time-out: it counts as a stop request.
    EXPECT_TRUE(r.m_seen[0].bStopRequested);
}

TEST(Threads, StopRequestFollowsTheEvent)
{
    HANDLE stop = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    _THREADPARAM param = {nullptr, 0, 1, 0, stop, false};
    EXPECT_FALSE(KxThreads::IsStopRequested(&param));
    SetEvent(stop);
    EXPECT_TRUE(KxThreads::IsStopRequested(&param));
    EXPECT_TRUE(KxThreads::IsStopRequested(&param));  // manual reset: stays
    CloseHandle(stop);
}
