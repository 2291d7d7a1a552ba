// The running program's own path, however long: both programs find their
// package, their folder and themselves by it.
#pragma once

#include "kxstring.h"

// Empty when the system cannot say.
KxStringW KxModulePath();
