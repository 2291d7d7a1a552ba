// Linux sleeps as long as asked: no mechanism to choose.
#include "kxpause.h"

KxPause::KxPause() : m_nMechanism(mechSleep)
{
}

KxPause::~KxPause() {}

void KxPause::Wait(DWORD nMilliseconds)
{
    Sleep(nMilliseconds);
}
