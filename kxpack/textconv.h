// UTF-8 (command line, console) to and from UTF-16 (manifest, engine).
#pragma once

#include <string>

namespace kxpack {

std::u16string Utf8ToUtf16(const std::string& s);
std::string Utf16ToUtf8(const std::u16string& s);

}  // namespace kxpack
