// Linux installs no Windows programs to read a version from.
#include "versioninfo.h"

KxStringW ReadProgramVersion(const KxStringW&)
{
    return KxStringW();
}
