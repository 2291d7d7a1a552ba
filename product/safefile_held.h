// The record KxSafeTree keeps of each folder it holds; shared by the
// portable part and the platform's. nNative is a HANDLE on Windows and a
// descriptor on Linux, -1 once closed.
#pragma once

#include "safefile.h"

#include <stdint.h>

struct KxSafeTree::Held {
    KxStringW strPath;   // full, ending with "\"
    KxStringW strRel;    // below D, ending with "\"; empty for D
    KxStringW strName;   // its name in its parent; empty for D
    KxStringW strFinal;  // Windows: the name behind the handle, without "\" at its end
    int nParent = -1;
    bool bMade = false;
    intptr_t nNative = -1;

    ~Held();
    void Close();
};
