// Watching a dialog over time from outside: every change of its controls'
// visibility, state and text, and of the progress strip's filled width on
// screen, as one line each.
#pragma once
#include <windows.h>

// Polls the top-level window with that title every 20 ms for the given
// seconds, or until it is gone; returns 0 when it was there at the start.
int WatchWindow(const wchar_t* title, double seconds, int nStripId);
