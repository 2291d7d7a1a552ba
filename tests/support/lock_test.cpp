/*
 * Tests KxLocker as a counting, re-entrant lock whose count GetRef reports and which prints a line
 * to stdout when destroyed while still held. It also covers KxAutoLocker as a scoped holder, and
 * KxLckList as a list that can itself be locked.
 */
#include <atomic>
#include <string>
#include <thread>

#include "kxlock.h"
#include "kxtest.h"

TEST(Locker, BalancedUseIsSilent)
{
    std::string out = StdoutOf([] {
        KxLocker lock;
        lock.Lock();
        lock.Lock();  // re-entrant on the holding thread
        EXPECT_EQ(2, lock.GetRef());
        lock.Unlock();
        lock.Unlock();
        EXPECT_EQ(0, lock.GetRef());
    });
    EXPECT_EQ("", out);
}

TEST(Locker, DestroyedWhileHeldSaysSo)
{
    std::string out = StdoutOf([] {
        KxLocker* lock = new KxLocker;
        lock->Lock();
        lock->Lock();
        lock->Unlock();
        delete lock;
    });
    // One Lock is left unbalanced, so the destructor's report shows the count 1.
    EXPECT_NE(std::string::npos, out.find("~KxLocker m_ref=1 name=")) << out;
}

TEST(Locker, AutoLockerHoldsForItsScopeOrUntilUnlock)
{
    KxLocker lock;
    {
        KxAutoLocker a(&lock);
        EXPECT_EQ(1, lock.GetRef());
        {
            KxAutoLocker b(&lock);
            EXPECT_EQ(2, lock.GetRef());
            b.Unlock();
            EXPECT_EQ(1, lock.GetRef());
            b.Unlock();  // a second release does nothing
            EXPECT_EQ(1, lock.GetRef());
        }
        EXPECT_EQ(1, lock.GetRef());
    }
    EXPECT_EQ(0, lock.GetRef());
    KxAutoLocker none(nullptr);  // holds nothing
    none.Unlock();
}

TEST(Locker, ExcludesOtherThreads)
{
    KxLocker lock;
    std::atomic<bool> entered(false);
    lock.Lock();
    std::thread other([&] {
        KxAutoLocker hold(&lock);
        entered = true;
    });
    // Gives the other thread time to block on the held lock before checking that it never entered.
    Sleep(100);
    EXPECT_FALSE(entered);
    lock.Unlock();
    other.join();
    EXPECT_TRUE(entered);
    EXPECT_EQ(0, lock.GetRef());
}

TEST(Locker, CountsStayExactUnderContention)
{
    KxLckList<int, int> list;
    auto worker = [&] {
        for (int i = 0; i < 2000; i++) {
            KxAutoLocker hold(&list);
            list.AddTail(i);
            // Odd passes remove one item, so each worker nets 1000 additions, and the two total
            // 2000 only if no update is lost.
            if (i % 2) list.RemoveHead();
        }
    };
    std::thread a(worker), b(worker);
    a.join();
    b.join();
    EXPECT_EQ(2000, list.GetCount());
    EXPECT_EQ(0, list.GetRef());
}
