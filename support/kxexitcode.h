// Exit codes of the installer and the uninstaller. Deployment tools and the
// winget manifest map them: never renumber one. A failed installation exits
// with its final report's code instead (60000 to 62001, engine/installreport.h),
// so these take a range of their own.
#pragma once

enum KxExitCode {
    KX_EXIT_SUCCESS = 0,
    KX_EXIT_CANCELLED = 61001,        // closed before installing; removal not confirmed
    KX_EXIT_PRODUCT_RUNNING = 61002,  // the product's main program runs
    KX_EXIT_BAD_ARGUMENTS = 61003,    // the command line is wrong
    KX_EXIT_IN_PROGRESS = 61004,      // another installation or removal of the product works now
    KX_EXIT_NO_WINDOW = 61005,        // the dialog could not be shown
    KX_EXIT_REFUSED = 61006,          // uninstaller: its list or its folder refused, nothing removed
    KX_EXIT_PARTLY_REMOVED = 61007,   // uninstaller: something could not be removed
    KX_EXIT_DOWNGRADE = 61008,        // the package is older than the product installed: nothing installed
};
