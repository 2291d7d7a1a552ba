// The uninstaller's last step: itself. A running program's file cannot be
// deleted, so a copy in the temporary folder waits for this process to end,
// deletes the uninstaller and then its folder when empty. The copy itself
// and its folder are left to be deleted at the next restart (MoveFileEx,
// delay until reboot): until then they stay in the temporary folder
// (selfcopy_win.h).
#pragma once

#include "kxstring.h"

// Starts the copy for strSelf; false when it could not be started, in
// which case strSelf and its folder are left to the next restart instead.
bool HandOffSelfRemoval(const KxStringW& strSelf);

// The copy's work (its switch: SELF_REMOVAL_SWITCH, commandline.h): waits for the process hWaitFor, deletes strUninstaller
// (only when it holds this copy's bytes), then its folder if empty. Returns
// 0, KX_EXIT_REFUSED for another file, or KX_EXIT_PARTLY_REMOVED when the
// uninstaller could not be deleted.
int FinishSelfRemoval(HANDLE hWaitFor, const KxStringW& strUninstaller);
