// The product version kxpack records in the package: that of the scrvelmo.exe
// at the folder's top.
#pragma once

#include "packwriter.h"

#include <string>
#include <vector>

namespace kxpack {

// "a.b.c.d" from the main program's version resource; empty when the folder
// has no such program or the program has no version.
std::u16string ProductVersionOf(const std::vector<SourceFile>& files);

}  // namespace kxpack
