/*
 * Fills the shared product name from a package's title field, either by path or from a package
 * already open. It also checks the name against the naming rules and writes a reason line when the
 * name fails.
 */
#include "productname.h"

#include "entryname.h"
#include "registration.h"
#include "titlefield.h"

#include <stdio.h>

void LoadProductName(const KXCHAR* pszPackagePath)
{
    char field[PACKAGE_TITLE_SIZE + 1];
    ReadTitleField(pszPackagePath, field);
    ProductNameFromTitle(field, g_szProductName, sizeof(g_szProductName));
}

void LoadProductName(PackageFile& package)
{
    char field[PACKAGE_TITLE_SIZE + 1];
    ReadTitleField(package, field);
    ProductNameFromTitle(field, g_szProductName, sizeof(g_szProductName));
}

bool CheckProductNameFor(char* pszWhy, int nWhySize)
{
    NameRule rule = CheckProductName(ProductNameW());
    if (rule == NAME_OK) return true;
    // snprintf cuts an over-long line to nWhySize and still terminates it, provided nWhySize is
    // positive.
    snprintf(pszWhy, size_t(nWhySize), "No shortcuts, no uninstall entry: product name \"%s\": %s", g_szProductName,
             NameRuleText(rule));
    return false;
}
