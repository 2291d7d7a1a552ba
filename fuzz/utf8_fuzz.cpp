// UTF-8 decoding of arbitrary bytes, and the UTF-8 form of arbitrary UTF-16.
// The decoder must never read past the terminator (the input is an exact heap
// copy), count what it writes, and give back any text it encoded.
#include <stddef.h>
#include <stdint.h>
#include <stdlib.h>
#include <string.h>

#include <vector>

#include "kxstring.h"

namespace {

void Require(bool condition)
{
    if (!condition) abort();
}

// Encodes units (up to the first zero) and decodes them again.
void RoundTrip(const KXCHAR* units)
{
    int bytes = Utf8Length(units);
    std::vector<char> utf8(static_cast<size_t>(bytes) + 1);
    Require(ToUtf8(units, utf8.data()) == bytes);
    int count = Utf8CharCount(utf8.data());
    Require(count == KxStrLen(units));
    std::vector<KXCHAR> back(static_cast<size_t>(count) + 1);
    Require(FromUtf8(utf8.data(), back.data(), count + 1) == count);
    Require(memcmp(back.data(), units, (count + 1) * sizeof(KXCHAR)) == 0);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    char* text = static_cast<char*>(malloc(size + 1));
    memcpy(text, data, size);
    text[size] = 0;
    int count = Utf8CharCount(text);
    Require(count >= 0 && static_cast<size_t>(count) <= size);
    KXCHAR* decoded = static_cast<KXCHAR*>(malloc((count + 1) * sizeof(KXCHAR)));
    Require(FromUtf8(text, decoded, count + 1) == count);
    Require(decoded[count] == 0);
    free(text);
    // Decoded units may include a zero (C0 80): the round trip covers the text
    // up to it.
    RoundTrip(decoded);
    free(decoded);

    // The same bytes as UTF-16 units.
    std::vector<KXCHAR> units(size / 2 + 1, 0);
    for (size_t i = 0; i + 1 < size; i += 2) units[i / 2] = static_cast<KXCHAR>(data[i] | data[i + 1] << 8);
    RoundTrip(units.data());
    return 0;
}
