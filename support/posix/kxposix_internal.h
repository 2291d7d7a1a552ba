// Internals shared by the files of the Linux Win32 subset.
#pragma once

#include <string>

#include "../kxtypes.h"

// Every HANDLE of this layer points to one of these; CloseHandle deletes it.
struct KxHandleObject {
    virtual ~KxHandleObject() {}
};

template <typename T>
T* KxHandleAs(HANDLE h)
{
    if (!h || h == INVALID_HANDLE_VALUE) return nullptr;
    return dynamic_cast<T*>(static_cast<KxHandleObject*>(h));
}

// UTF-16 <-> UTF-8 (surrogate pairs combined; lone halves become U+FFFD).
std::string KxUtf16ToUtf8(const WCHAR* text, size_t n);
std::u16string KxUtf8ToUtf16(const char* text, size_t n);
