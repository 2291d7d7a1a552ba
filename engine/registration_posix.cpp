// Linux has no Start Menu, desktop shortcut files or registry: the
// post-install steps build their texts and make nothing. The portable tests
// check those texts; the real shortcuts and values are tested under Wine.
#include "registration.h"

int CreateFileStartMenu(const KxStringW&, const KxStringW&)
{
    return 0;
}

int CreateFileDesktop(const KxStringW&, const KxStringW&)
{
    return 0;
}

bool CreateLinkFile(const KxStringW&, const KxStringW&)
{
    return true;
}

bool RegisterUninstall(const KxStringW&, unsigned long long)
{
    return true;
}
