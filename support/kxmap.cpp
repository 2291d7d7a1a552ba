/*
 * Hashes and compares KxStringW keys. The hash is h * 33 + unit, so "ab" gives 97 * 33 + 98 =
 * 3299; equality folds ASCII letters only.
 */
#include "kxmap.h"

UINT KxHashKey(const KxStringW& key)
{
    UINT h = 0;
    const KXCHAR* p = key;
    for (int i = 0; i < key.GetLength(); i++) h = h * 33 + p[i];
    return h;
}

bool KxKeysEqual(const KxStringW& a, const KxStringW& b)
{
    int n = a.GetLength();
    if (n != b.GetLength()) return false;
    const KXCHAR* pa = a;
    const KXCHAR* pb = b;
    for (int i = 0; i < n; i++) {
        // Adding 32 maps 'A'-'Z' onto 'a'-'z'; other units compare unchanged.
        KXCHAR ca = pa[i] >= 'A' && pa[i] <= 'Z' ? static_cast<KXCHAR>(pa[i] + 32) : pa[i];
        KXCHAR cb = pb[i] >= 'A' && pb[i] <= 'Z' ? static_cast<KXCHAR>(pb[i] + 32) : pb[i];
        if (ca != cb) return false;
    }
    return true;
}
