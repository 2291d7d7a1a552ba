// The three items an installation registers outside its folder: the Start
// Menu folder with its two shortcuts, the desktop shortcut and the uninstall
// key. Each is removed only while it still belongs to this folder: the same
// product installed again elsewhere owns them then.
#pragma once

#include "outcome.h"

// strFolder: the installation folder with its trailing "\"; strProduct: the
// name the installer gave the items.
void RemoveRegisteredItems(const KxStringW& strFolder, const KxStringW& strProduct, Outcome& outcome);
