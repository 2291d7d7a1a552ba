// Locks and locked containers.
//
// KxLocker is a re-entrant lock (a critical section; a recursive mutex on
// Linux) that counts its acquisitions, and reports on standard output when it
// is destroyed while still held. KxAutoLocker holds one for a scope.
// KxLckList and KxLckMap are a container and its lock in one object; the
// containers never lock by themselves: callers bracket each group of
// operations with a KxAutoLocker on the container.
#pragma once

#include "kxlist.h"
#include "kxmap.h"
#include "kxtypes.h"

class KxLocker {
public:
    KxLocker();
    virtual ~KxLocker();
    KxLocker(const KxLocker&) = delete;
    KxLocker& operator=(const KxLocker&) = delete;

    void Lock();
    void Unlock();
    // Acquisitions not yet released.
    LONG GetRef() const { return m_ref; }

private:
    CRITICAL_SECTION m_cs;
    volatile LONG m_ref;
    char m_name[30];  // shown by the destructor's message; empty in this system
};

class KxAutoLocker {
public:
    explicit KxAutoLocker(KxLocker* locker);
    virtual ~KxAutoLocker();
    KxAutoLocker(const KxAutoLocker&) = delete;
    KxAutoLocker& operator=(const KxAutoLocker&) = delete;

    // Releases early; the destructor then does nothing.
    void Unlock();

private:
    KxLocker* m_pLocker;
    int m_bHeld;
};

// The lock part is destroyed first (its message shows a lock still held),
// then the container releases its nodes.
template <typename TYPE, typename ARG_TYPE>
class KxLckList : public KxList<TYPE, ARG_TYPE>, public KxLocker {
public:
    virtual ~KxLckList() {}
};

template <typename KEY, typename ARG_KEY, typename VALUE, typename ARG_VALUE>
class KxLckMap : public KxMap<KEY, ARG_KEY, VALUE, ARG_VALUE>, public KxLocker {
public:
    virtual ~KxLckMap() {}
};
