// One uninstallation of the product installed in the uninstaller's folder:
// the list, the checks, the confirmation, the removal and the final word.
#pragma once

// bSilent: no window at all. Returns a KxExitCode.
int RunUninstall(bool bSilent);
