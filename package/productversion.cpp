/*
 * Parses, reads and compares the product version. Both readers pass the manifest's value through
 * ParseProductVersion, so a caller gets either a valid a.b.c.d or an empty string. The comparison
 * parses both strings again and returns VERSION_NOT_COMPARED when either is not a version.
 */
#include "productversion.h"

#include "package.h"

#include <vector>

bool ParseProductVersion(const KxStringW& str, ProductVersion& v)
{
    const KXCHAR* p = str.GetString();
    for (int i = 0; i < 4; ++i) {
        // A dot must come before every part after the first.
        if (i && *p++ != KXT('.')) return false;
        if (*p < KXT('0') || *p > KXT('9')) return false;
        unsigned n = 0;
        for (; *p >= KXT('0') && *p <= KXT('9'); ++p) {
            n = n * 10 + unsigned(*p - KXT('0'));
            // The check runs after each digit, so n never goes past 65535 * 10 + 9 before it is
            // refused.
            if (n > 0xFFFF) return false;
        }
        v.nParts[i] = n;
    }
    return *p == 0;
}

KxStringW ReadPackageVersion(KxIniFile& ini)
{
    KxStringW str;
    ini.GetString(KXT("") PACKAGE_PRODUCT_SECTION, KXT("") PACKAGE_VERSION_KEY, KXT(""), str);
    ProductVersion v;
    return ParseProductVersion(str, v) ? str : KxStringW();
}

KxStringW ReadPackageVersion(PackageFile& package)
{
    std::vector<unsigned char> text;
    if (ReadManifest(package, text) != MANIFEST_OK) return KxStringW();
    KxIniFile ini;
    ini.LoadFromBuffer(text.data(), int(text.size()));
    return ReadPackageVersion(ini);
}

VersionOrder ComparePackageVersion(const KxStringW& strPackage, const KxStringW& strInstalled)
{
    ProductVersion a, b;
    if (!ParseProductVersion(strPackage, a) || !ParseProductVersion(strInstalled, b)) return VERSION_NOT_COMPARED;
    for (int i = 0; i < 4; ++i)
        if (a.nParts[i] != b.nParts[i]) return a.nParts[i] < b.nParts[i] ? VERSION_LOWER : VERSION_HIGHER;
    return VERSION_SAME;
}
