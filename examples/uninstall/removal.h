// Removing what an installation put on the machine besides the registry entry.
#pragma once

// Deletes every file and folder under folder (ending with "\") except the file
// keep; returns false when something could not be deleted.
bool RemoveTreeExcept(const wchar_t* folder, const wchar_t* keep);
// Deletes the product's Start Menu folder with its shortcuts and the desktop shortcut.
bool RemoveShortcuts(const wchar_t* product);
// Leaves the file keep and its folder to be deleted at the next restart.
void ScheduleSelfRemoval(const wchar_t* keep, const wchar_t* folder);
