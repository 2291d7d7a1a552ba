// What one uninstallation could not remove, and why: gathered by every step,
// shown at the end in dialog mode and turned into the exit code.
#pragma once

#include "kxstring.h"

#include <vector>

enum StayReason {
    STAY_IN_USE,       // in use, read-only medium or no right to remove it
    STAY_BEHIND_LINK,  // a junction or symbolic link, or reached through one: not followed
    STAY_NOT_A_FILE,   // a folder now stands where the list names a file
    STAY_OTHER_ERROR,
};

struct Outcome {
    struct Item {
        KxStringW strPath;
        StayReason reason;
        unsigned long nError;
    };
    std::vector<Item> failed;  // product items that stay: the removal was partial
    bool bUserFilesKept = false;  // the folder stays, holding what the user put there

    void Fail(const KxStringW& strPath, StayReason reason, unsigned long nError = 0)
    {
        failed.push_back(Item{strPath, reason, nError});
    }
};
