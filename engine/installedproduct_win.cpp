/*
 * Reads InstallLocation from this product's uninstall key; an unreadable value gives an empty
 * product.
 */
#include "installedproduct.h"

#include "registration.h"
#include "kxsystem.h"

InstalledProduct FindInstalledProduct()
{
    KxStringW strLocation;
    if (!ReadRegString(UninstallKeyPath(), KXT("InstallLocation"), strLocation, KX_UNINSTALL_KEY_VIEW))
        return InstalledProduct();
    return InstalledProductAt(strLocation);
}
