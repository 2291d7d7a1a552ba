// UTF-8 (command line, console) to and from UTF-16 (manifest, engine).
#pragma once

#include "kxtypes.h"

#include <string>

namespace kxpack {

std::u16string Utf8ToUtf16(const std::string& s);
std::string Utf16ToUtf8(const std::u16string& s);
// The engine's zero-terminated text (UTF-16 on every platform); null gives "".
std::string Utf16ToUtf8(const KXCHAR* p);

}  // namespace kxpack
