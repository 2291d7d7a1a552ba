// One uninstallation of the product installed in the uninstaller's folder:
// the list, the checks, the confirmation, the removal and the final word.
#pragma once

#include "kxadminlog.h"

// bSilent: no window at all. The administrator's log (/LOG=, closed when not
// asked for) gets the run's first lines and what stayed. Returns a KxExitCode.
int RunUninstall(bool bSilent, KxAdminLog& log);
