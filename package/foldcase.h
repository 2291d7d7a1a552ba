// The one letter-case rule for names, Windows' own: both programs compare
// file and folder names by it, natively too.
#pragma once

#include "kxstring.h"

// The character Windows compares c as when it ignores case in names: its
// simple uppercase where that uppercase lowercases back to c, for Basic
// Latin, Latin-1, Latin Extended-A/B and Additional, Greek, Cyrillic and the
// fullwidth forms; every other unit unchanged.
KXCHAR FoldCase(KXCHAR c);
KxStringW FoldCase(const KxStringW& str);
