// Reference-counted, copy-on-write strings: KxStringW (UTF-16) and KxStringA
// (8-bit: ANSI code page text, or UTF-8 bytes inside a KxProtoBuffer).
//
// A string is one pointer to the first character of a text block laid out as
// {reference count, length, capacity, characters..., 0}. Copies share the
// block; a string unshares before it writes. Blocks are sized exactly: no spare
// room. Every empty string points to one static block of count -10001, which is
// never counted, shared or freed.
#pragma once

#include "kxtypes.h"

struct KxStringBlock {
    LONG nRefs;        // strings sharing the block; negative: never shared
    int nDataLength;   // characters in use, terminator not counted
    int nAllocLength;  // characters the block holds, terminator not counted
};

enum { KX_STRING_STATIC_REFS = -10001 };

// Block management shared by both string classes.
template <typename CH>
class KxStringBase {
public:
    int GetLength() const { return GetBlock()->nDataLength; }
    bool IsEmpty() const { return GetBlock()->nDataLength == 0; }
    operator const CH*() const { return m_pchData; }
    const CH* GetString() const { return m_pchData; }
    CH GetAt(int index) const { return m_pchData[index]; }
    // Unshares and returns the writable characters; the length is unchanged.
    CH* GetBuffer();
    // Unshares into a block of exactly n characters (old text kept as far as it
    // fits, the rest zero) and makes n the length. For filling by the caller.
    CH* GetBufferSetLength(int n);
    void Empty();
    // Appends the signed decimal form of value.
    void AppendInt(int value);

    // Block introspection, for diagnostics and tests.
    LONG GetRefCount() const { return GetBlock()->nRefs; }
    int GetCapacity() const { return GetBlock()->nAllocLength; }

protected:
    KxStringBase();
    KxStringBase(const KxStringBase& src);
    ~KxStringBase();

    KxStringBlock* GetBlock() const { return reinterpret_cast<KxStringBlock*>(m_pchData) - 1; }
    static CH* EmptyData();
    // Points this string at a new block of exactly n characters (length n,
    // terminator written); an n of 0 gives the static empty block.
    void AllocBuffer(int n);
    void Release();
    void CopyBeforeWrite();
    void AssignCopy(const CH* text, int n);
    void AssignShared(const KxStringBase& src);
    void Append(const CH* text, int n);
    static int TextLength(const CH* text);

    CH* m_pchData;
};

class KxStringW : public KxStringBase<KXCHAR> {
public:
    KxStringW() {}
    KxStringW(const KxStringW& src) : KxStringBase<KXCHAR>(src) {}
    KxStringW(const KXCHAR* text);
    // The first n units of text (n <= 0: empty).
    KxStringW(const KXCHAR* text, int n);
    // Text in the ANSI code page. Null, or a pointer value below 0x10000, gives
    // the empty string.
    KxStringW(const char* text);
    KxStringW(KXCHAR ch, int count);

    KxStringW& operator=(const KxStringW& src);
    KxStringW& operator=(const KXCHAR* text);
    KxStringW& operator=(const char* text);

    KxStringW& operator+=(const KxStringW& text);
    KxStringW& operator+=(const KXCHAR* text);
    KxStringW& operator+=(const char* text);
    KxStringW& operator+=(KXCHAR ch);

    // Negative counts count as 0; a result covering the whole text shares it.
    KxStringW Left(int n) const;
    KxStringW Right(int n) const;
    KxStringW Mid(int start, int count) const;

    void TrimLeft();
    void TrimRight();
    void MakeLower();

private:
    void AssignAnsi(const char* text);
};

class KxStringA : public KxStringBase<char> {
public:
    KxStringA() {}
    KxStringA(const KxStringA& src) : KxStringBase<char>(src) {}
    KxStringA(const char* text);
    // Converted to the ANSI code page.
    KxStringA(const KXCHAR* text);

    KxStringA& operator=(const KxStringA& src);
    KxStringA& operator=(const KXCHAR* text);
    KxStringA& operator+=(const char* text);

private:
    void AssignWide(const KXCHAR* text);
};

// UTF-8 form of UTF-16 text: every code unit on its own (1 to 3 bytes), so a
// surrogate pair takes 2 x 3 bytes.
// Bytes needed for the zero-terminated text, terminator not counted.
int Utf8Length(const KXCHAR* text);
// Writes the bytes and a zero byte; out holds Utf8Length(text) + 1 bytes.
// Returns the bytes written, terminator not counted.
int ToUtf8(const KXCHAR* text, char* out);
// Code units the zero-terminated UTF-8 text decodes to. Bytes F0 to FF give
// no unit; a sequence cut short by the terminator ends the text.
int Utf8CharCount(const char* utf8);
// Decodes into out, at most capacity - 1 units and a terminator (capacity
// Utf8CharCount + 1 takes it all). Returns the units written.
int FromUtf8(const char* utf8, KXCHAR* out, int capacity);

// Portable forms of wcslen/wcscmp for KXCHAR text (wchar_t is 32 bits on Linux).
int KxStrLen(const KXCHAR* text);
int KxStrCmp(const KXCHAR* a, const KXCHAR* b);
// White space as the runtime library's iswspace sees it (at least U+0009 to
// U+000D and U+0020).
bool KxIsSpace(KXCHAR c);
