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

// Sets the Win32 error code that corresponds to an errno value.
void KxSetLastErrno(int err);

// UTF-16 <-> UTF-8 (surrogate pairs combined; lone halves become U+FFFD).
std::string KxUtf16ToUtf8(const WCHAR* text, size_t n);
std::u16string KxUtf8ToUtf16(const char* text, size_t n);
// A Windows-style path as the system wants it: UTF-8, "\" turned into "/".
std::string KxSystemPath(LPCWSTR path);
