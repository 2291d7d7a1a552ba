// The names under which the installation job keeps a file it replaces until
// the run has ended: the file's own name, the mark, and a number after the
// first try. The entry rules refuse such names, so no product file can clash
// with one, and a later run recognises what a killed one left behind.
#pragma once

#include "kxstring.h"

#define SET_ASIDE_MARK KXT(".~kxkept")

// strPath with the mark; nTry > 0 appends the number.
KxStringW SetAsideName(const KxStringW& strPath, int nTry);
// Whether the n units at p end with the mark and nothing but digits after it.
bool IsSetAsideName(const KXCHAR* p, int n);
