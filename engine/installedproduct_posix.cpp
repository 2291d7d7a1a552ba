// Linux has no uninstall entries to find a product by.
#include "installedproduct.h"

InstalledProduct FindInstalledProduct()
{
    return InstalledProduct();
}
