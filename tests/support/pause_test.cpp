// The pause after each chunk: which mechanism each kind of system gets, that
// a 1 ms timer period is given back, and that a pause lasts its length.
#include "kxpause.h"
#include "kxtest.h"

#include <chrono>
#include <cstdio>

namespace {

// Milliseconds that n pauses of nMs took.
double TimeWaits(KxPause& pause, int n, DWORD nMs)
{
    auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < n; ++i) pause.Wait(nMs);
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

const char* Name(KxPause::Mechanism m)
{
    switch (m) {
    case KxPause::mechSleep:
        return "Sleep";
    case KxPause::mechHighResolutionTimer:
        return "high-resolution waitable timer";
    case KxPause::mechTimerPeriod:
        return "timeBeginPeriod(1) and Sleep";
    }
    return "?";
}

}  // namespace

TEST(Pause, OnThisSystemLastsAtLeastItsLength)
{
    KxPause pause;
    const int kWaits = 50;
    double dMs = TimeWaits(pause, kWaits, 2);
    // A lower bound only: how much longer depends on the machine's load.
    EXPECT_GE(dMs, 2.0 * kWaits - 1.0);
    printf("mechanism: %s; %d pauses of 2 ms took %.1f ms (%.2f ms each)\n", Name(pause.GetMechanism()), kWaits,
           dMs, dMs / kWaits);
#ifdef _WIN32
    // Every Windows has at least the 1 ms timer period.
    EXPECT_NE(KxPause::mechSleep, pause.GetMechanism());
#else
    EXPECT_EQ(KxPause::mechSleep, pause.GetMechanism());
#endif
}

#ifdef _WIN32

namespace {

// A system as the fake calls below play it.
struct FakeSystem {
    bool bTakesHighResolution;  // CreateWaitableTimerExW accepts the flag (1803 and later)
    MMRESULT nBeginResult;
    // Seen by the fakes.
    HANDLE hTimer = nullptr;
    DWORD nFlags = 0;
    int nBegins = 0;
    int nEnds = 0;
    UINT nPeriod = 0;
};
FakeSystem* g_pSystem = nullptr;

HANDLE WINAPI FakeCreateWaitableTimerExW(LPSECURITY_ATTRIBUTES, LPCWSTR, DWORD nFlags, DWORD)
{
    g_pSystem->nFlags = nFlags;
    if ((nFlags & ~DWORD(CREATE_WAITABLE_TIMER_MANUAL_RESET)) && !g_pSystem->bTakesHighResolution) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    g_pSystem->hTimer = CreateWaitableTimerW(nullptr, FALSE, nullptr);
    return g_pSystem->hTimer;
}

MMRESULT WINAPI FakeTimeBeginPeriod(UINT nPeriod)
{
    ++g_pSystem->nBegins;
    g_pSystem->nPeriod = nPeriod;
    return g_pSystem->nBeginResult;
}

MMRESULT WINAPI FakeTimeEndPeriod(UINT nPeriod)
{
    ++g_pSystem->nEnds;
    EXPECT_EQ(g_pSystem->nPeriod, nPeriod);
    return TIMERR_NOERROR;
}

struct MechanismCase {
    const char* pszSystem;
    bool bHasTimerEx;  // kernel32 exports CreateWaitableTimerExW
    bool bTakesHighResolution;
    MMRESULT nBeginResult;
    KxPause::Mechanism expected;
    int nBegins;  // timeBeginPeriod calls, each matched by one timeEndPeriod when it succeeded
    int nEnds;
};

class PauseMechanismTest : public ::testing::TestWithParam<MechanismCase> {};

}  // namespace

TEST_P(PauseMechanismTest, ChoosesTheMostPreciseAndGivesThePeriodBack)
{
    const MechanismCase& c = GetParam();
    FakeSystem system = {c.bTakesHighResolution, c.nBeginResult};
    g_pSystem = &system;
    KxPauseApi api = {c.bHasTimerEx ? FakeCreateWaitableTimerExW : nullptr, FakeTimeBeginPeriod,
                      FakeTimeEndPeriod};
    {
        KxPause pause(api);
        EXPECT_EQ(c.expected, pause.GetMechanism()) << Name(pause.GetMechanism());
        // CREATE_WAITABLE_TIMER_HIGH_RESOLUTION asked for wherever the call exists.
        if (c.bHasTimerEx) {
            EXPECT_EQ(2u, system.nFlags & 2u);
        }
        EXPECT_EQ(c.nBegins, system.nBegins);
        if (c.nBegins) {
            EXPECT_EQ(1u, system.nPeriod);
        }
        // The period stays raised for the object's whole life.
        EXPECT_EQ(0, system.nEnds);
        EXPECT_GE(TimeWaits(pause, 5, 2), 9.0);
    }
    EXPECT_EQ(c.nEnds, system.nEnds);
    DWORD nHandleFlags = 0;
    if (system.hTimer) {
        EXPECT_FALSE(GetHandleInformation(system.hTimer, &nHandleFlags)) << "timer left open";
    }
    g_pSystem = nullptr;
}

INSTANTIATE_TEST_SUITE_P(
    Systems, PauseMechanismTest,
    ::testing::Values(
        MechanismCase{"Windows10v1803AndLater", true, true, TIMERR_NOERROR, KxPause::mechHighResolutionTimer, 0, 0},
        MechanismCase{"Windows7To10v1709", true, false, TIMERR_NOERROR, KxPause::mechTimerPeriod, 1, 1},
        MechanismCase{"WithoutCreateWaitableTimerExW", false, false, TIMERR_NOERROR, KxPause::mechTimerPeriod, 1, 1},
        MechanismCase{"PeriodRefused", true, false, TIMERR_NOCANDO, KxPause::mechSleep, 1, 0}),
    [](const ::testing::TestParamInfo<MechanismCase>& info) { return std::string(info.param.pszSystem); });

#endif
