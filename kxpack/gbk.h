// The title field's code page: GBK (936), whatever the machine's own.
#pragma once

#include <string>

namespace kxpack {

// False when a character has no GBK form (no silent replacement).
bool TitleToGbk(const std::u16string& strTitle, std::string& strGbk);
// False when the bytes are not GBK text.
bool GbkToTitle(const std::string& strGbk, std::u16string& strTitle);

}  // namespace kxpack
