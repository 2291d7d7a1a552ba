// Carries out the removal plan inside the uninstaller's folder.
#pragma once

#include "outcome.h"
#include "removalplan.h"

// strFolder ends with "\". Removes each planned file, then each planned
// folder that is empty; never goes through a junction or symbolic link.
// False, with nothing removed, when the folder itself is one.
bool RemovePlanned(const KxStringW& strFolder, const RemovalPlan& plan, Outcome& outcome);

// Whether strFolder holds anything besides the file strKeepName.
bool FolderHoldsOthers(const KxStringW& strFolder, const KxStringW& strKeepName);
