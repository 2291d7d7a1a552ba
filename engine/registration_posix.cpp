// Linux has no Start Menu, desktop shortcut files or registry: the
// post-install steps build their texts and make nothing. The portable tests
// check those texts; the real shortcuts and values are tested under Wine.
#include "registration.h"

bool CreateStartMenuLinks(const KxStringW&)
{
    return true;
}

bool CreateDesktopLink(const KxStringW&)
{
    return true;
}

bool CreateLinkFile(const KxStringW&, const KxStringW&)
{
    return true;
}

bool RegisterUninstall(const KxStringW&, unsigned long long)
{
    return true;
}
