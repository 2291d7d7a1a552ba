// Looking at another process's windows from outside, as a test sees them.
#pragma once
#include <windows.h>

// First top-level window whose title is exactly title, visible ones first; null if none.
HWND FindTopWindow(const wchar_t* title);
// Child of dialog with the given control id, searched through the whole tree.
HWND FindChildById(HWND dialog, int id);
// Writes UTF-8 text to standard output.
void Out(const wchar_t* format, ...);
// One line for the window: handle, id, class, visibility, state, screen rectangle, text.
void DumpWindow(HWND hwnd);
// The window and its descendants, one line each.
void DumpTree(HWND dialog);
// Every top-level window of the desktop.
void DumpTopWindows();
