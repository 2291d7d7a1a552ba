// The unattended install ("/S"): the dialog's job with no window, no message
// box and no pause after each chunk, which only paces the dialog's strip.
// It never starts the product.
#pragma once
#include "kxstring.h"

// Installs into strDir, or into the default folder when strDir is empty, and
// returns the process exit code: 0, the final report's code, or
// KX_EXIT_PRODUCT_RUNNING.
int RunSilentInstall(const KxStringW& strDir);
