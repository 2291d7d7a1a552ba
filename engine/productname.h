// The product's name: read from the package's title field the same way by
// the installer's start-up and by kxpack install, and checked before it names
// anything on the machine.
#pragma once

#include "kxtypes.h"
#include "packagefile.h"

// Sets g_szProductName from the title field of the package at path (its
// text before the first ";"; empty when the field cannot be read).
void LoadProductName(const KXCHAR* pszPackagePath);
// The same from a package already open.
void LoadProductName(PackageFile& package);

// Whether g_szProductName can name the Start Menu folder, the shortcuts and
// the key under ...\Uninstall\. When it cannot, pszWhy receives a log line
// saying why (the name and the rule it breaks).
bool CheckProductNameFor(char* pszWhy, int nWhySize);
