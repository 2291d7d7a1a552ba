/*
 * Reference-counted copy-on-write strings of char and KXCHAR. Each text lives in one heap block: a
 * KxStringBlock header, then the characters and a terminator, with m_pchData pointing just past
 * the header. Copies share the block and raise its count with interlocked operations. Every writer
 * first gets a block of its own, and the previous block goes to a local KxStringBase named old,
 * whose destructor releases it only after the new text is filled in. Empty strings point at a
 * static block with a negative count, which Release and AssignShared leave alone.
 */
#include "kxstring.h"

#include <stdint.h>
#include <string.h>
#include <wctype.h>

#include <string>

#include "kxmemory.h"

namespace {

// The process-wide empty text of each character type: count -10001, never
// counted, shared, written or freed.
template <typename CH>
struct EmptyBlock {
    KxStringBlock header;
    CH zero[1];
};

// Data and alloc lengths are 0, so Append's in-place path can never write into these.
EmptyBlock<char> s_emptyA = {{KX_STRING_STATIC_REFS, 0, 0}, {0}};
EmptyBlock<KXCHAR> s_emptyW = {{KX_STRING_STATIC_REFS, 0, 0}, {0}};

template <typename CH>
CH* EmptyOf();
template <>
char* EmptyOf<char>() { return s_emptyA.zero; }
template <>
KXCHAR* EmptyOf<KXCHAR>() { return s_emptyW.zero; }

}  // namespace

template <typename CH>
CH* KxStringBase<CH>::EmptyData() { return EmptyOf<CH>(); }

template <typename CH>
KxStringBase<CH>::KxStringBase() : m_pchData(EmptyData()) {}

template <typename CH>
KxStringBase<CH>::KxStringBase(const KxStringBase& src) : m_pchData(EmptyData())
{
    AssignShared(src);
}

template <typename CH>
KxStringBase<CH>::~KxStringBase() { Release(); }

template <typename CH>
int KxStringBase<CH>::TextLength(const CH* text)
{
    // A null text counts as length 0.
    return text ? static_cast<int>(std::char_traits<CH>::length(text)) : 0;
}

template <typename CH>
void KxStringBase<CH>::AllocBuffer(int n)
{
    // A length of 0 or less gives the shared empty data, not a block.
    if (n <= 0) {
        m_pchData = EmptyData();
        return;
    }
    // Room for the header, n characters and the terminator. Capacity equals length, so a fresh
    // block has no spare room.
    KxStringBlock* block = static_cast<KxStringBlock*>(KxAlloc(sizeof(KxStringBlock) + (static_cast<size_t>(n) + 1) * sizeof(CH)));
    block->nRefs = 1;
    block->nDataLength = n;
    block->nAllocLength = n;
    m_pchData = reinterpret_cast<CH*>(block + 1);
    m_pchData[n] = 0;
}

template <typename CH>
void KxStringBase<CH>::Release()
{
    KxStringBlock* block = GetBlock();
    // Only non-negative counts are decremented; the block is freed when its last holder lets go.
    // The pointer becomes empty either way, so a second Release does nothing.
    if (block->nRefs >= 0 && InterlockedDecrement(&block->nRefs) <= 0) KxFree(block);
    m_pchData = EmptyData();
}

template <typename CH>
void KxStringBase<CH>::CopyBeforeWrite()
{
    // A sole owner (count 1) or the static empty block (negative count) is left in place.
    if (GetBlock()->nRefs <= 1) return;
    KxStringBase old;
    old.m_pchData = m_pchData;  // released at the end of this scope
    AllocBuffer(old.GetLength());
    std::char_traits<CH>::copy(m_pchData, old.m_pchData, old.GetLength());
}

template <typename CH>
void KxStringBase<CH>::AssignCopy(const CH* text, int n)
{
    // The new block is filled before the old one goes: text may lie in it.
    KxStringBase old;
    old.m_pchData = m_pchData;
    AllocBuffer(n);
    if (n > 0) std::char_traits<CH>::copy(m_pchData, text, n);
}

template <typename CH>
void KxStringBase<CH>::AssignShared(const KxStringBase& src)
{
    // If the block is already the same, returning here keeps Release from dropping its last count
    // before it could be taken again.
    if (src.m_pchData == m_pchData) return;
    Release();
    // Only blocks with a count of 0 or more are shared; the static empty block
    // is "copied", which gives the empty string again.
    if (src.GetBlock()->nRefs >= 0) {
        m_pchData = src.m_pchData;
        InterlockedIncrement(&GetBlock()->nRefs);
    }
}

template <typename CH>
void KxStringBase<CH>::Append(const CH* text, int n)
{
    if (n <= 0) return;
    KxStringBlock* block = GetBlock();
    // Appends in place only when the block is unshared and its spare room fits n. Blocks from
    // AllocBuffer have no spare room, so this path serves strings shortened by the trims. Example:
    // "abc  " trimmed to "abc" keeps room for 5, so appending "de" fits. Move, not copy, because
    // text may overlap the buffer.
    if (block->nRefs <= 1 && block->nAllocLength - block->nDataLength >= n) {
        std::char_traits<CH>::move(m_pchData + block->nDataLength, text, n);
        block->nDataLength += n;
        m_pchData[block->nDataLength] = 0;
        return;
    }
    int length = block->nDataLength;
    if (n > INT32_MAX - 1 - length) KxOutOfMemory(SIZE_MAX);  // beyond 2^31 characters
    KxStringBase old;
    old.m_pchData = m_pchData;
    // An exact-size new block, so each append past the room copies the whole text once.
    AllocBuffer(length + n);
    std::char_traits<CH>::copy(m_pchData, old.m_pchData, length);
    // text is still readable here: old keeps the previous block alive until return.
    std::char_traits<CH>::copy(m_pchData + length, text, n);
}

template <typename CH>
CH* KxStringBase<CH>::GetBuffer()
{
    CopyBeforeWrite();
    return m_pchData;
}

template <typename CH>
CH* KxStringBase<CH>::GetBufferSetLength(int n)
{
    // Always makes a new block of n units, even when unshared. The first min(old length, n) units
    // are kept and the rest zeroed. Example: "abc" with n 5 gives a, b, c, 0, 0 and length 5.
    KxStringBase old;
    old.m_pchData = m_pchData;
    AllocBuffer(n);
    if (n > 0) {
        int keep = old.GetLength() < n ? old.GetLength() : n;
        std::char_traits<CH>::copy(m_pchData, old.m_pchData, keep);
        std::char_traits<CH>::assign(m_pchData + keep, n - keep, CH(0));
    }
    return m_pchData;
}

template <typename CH>
void KxStringBase<CH>::Empty() { Release(); }

template <typename CH>
void KxStringBase<CH>::AppendInt(int value)
{
    CH digits[40];
    int pos = 40;
    // Through unsigned, so that INT_MIN has a magnitude too.
    unsigned magnitude = value < 0 ? 0u - static_cast<unsigned>(value) : static_cast<unsigned>(value);
    // Digits are written from the end of the array. Example: -305 gives 5, 0, 3, then '-', so
    // "-305" is appended. 40 units hold any 32-bit value.
    do {
        digits[--pos] = static_cast<CH>('0' + magnitude % 10);
        magnitude /= 10;
    } while (magnitude);
    if (value < 0) digits[--pos] = static_cast<CH>('-');
    Append(digits + pos, 40 - pos);
}

// The template is defined in this file, so only these two character types exist for callers.
template class KxStringBase<char>;
template class KxStringBase<KXCHAR>;

// KxStringW ----------------------------------------------------------------

KxStringW::KxStringW(const KXCHAR* text) { AssignCopy(text, TextLength(text)); }

KxStringW::KxStringW(const KXCHAR* text, int n) { AssignCopy(text, n); }

KxStringW::KxStringW(const char* text) { AssignAnsi(text); }

// A count of 0 or less leaves the string empty.
KxStringW::KxStringW(KXCHAR ch, int count)
{
    AllocBuffer(count);
    if (count > 0) std::char_traits<KXCHAR>::assign(m_pchData, count, ch);
}

KxStringW& KxStringW::operator=(const KxStringW& src)
{
    AssignShared(src);
    return *this;
}

KxStringW& KxStringW::operator=(const KXCHAR* text)
{
    AssignCopy(text, TextLength(text));
    return *this;
}

KxStringW& KxStringW::operator=(const char* text)
{
    AssignAnsi(text);
    return *this;
}

KxStringW& KxStringW::operator+=(const KxStringW& text)
{
    // A copy keeps the block alive when text is this string.
    KxStringW keep(text);
    Append(keep.m_pchData, keep.GetLength());
    return *this;
}

KxStringW& KxStringW::operator+=(const KXCHAR* text)
{
    Append(text, TextLength(text));
    return *this;
}

KxStringW& KxStringW::operator+=(const char* text)
{
    // The bytes go through the ANSI code page first, then the result is appended.
    KxStringW converted(text);
    Append(converted.m_pchData, converted.GetLength());
    return *this;
}

KxStringW& KxStringW::operator+=(KXCHAR ch)
{
    Append(&ch, 1);
    return *this;
}

void KxStringW::AssignAnsi(const char* text)
{
    // Values below 0x10000 are resource numbers on Windows, never text.
    if (reinterpret_cast<uintptr_t>(text) < 0x10000) {
        Release();
        return;
    }
    // The first call only measures, counting the terminator. A result of 1 or less means empty
    // text or a failed conversion.
    int units = MultiByteToWideChar(CP_ACP, 0, text, -1, nullptr, 0);
    if (units <= 1) {
        Release();
        return;
    }
    Release();
    // Room for units - 1 characters; AllocBuffer adds the terminator.
    AllocBuffer(units - 1);
    int converted = MultiByteToWideChar(CP_ACP, 0, text, -1, m_pchData, units);
    m_pchData[converted > 0 ? converted - 1 : 0] = 0;
    // The length is measured again in case the conversion stopped short.
    GetBlock()->nDataLength = TextLength(m_pchData);
}

KxStringW KxStringW::Left(int n) const
{
    if (n < 0) n = 0;
    // For the whole string, the block is shared rather than copied; Right and Mid do the same.
    if (n >= GetLength()) return *this;
    KxStringW result;
    result.AssignCopy(m_pchData, n);
    return result;
}

KxStringW KxStringW::Right(int n) const
{
    if (n < 0) n = 0;
    if (n >= GetLength()) return *this;
    KxStringW result;
    result.AssignCopy(m_pchData + GetLength() - n, n);
    return result;
}

KxStringW KxStringW::Mid(int start, int count) const
{
    if (start < 0) start = 0;
    if (count < 0) count = 0;
    int length = GetLength();
    int n;
    // The sum is taken in 64 bits so start + count cannot overflow. Example: length 5, start 2,
    // count 10 gives n 3; start 7 gives n 0.
    if (start > length)
        n = 0;
    else if (static_cast<long long>(start) + count > length)
        n = length - start;
    else
        n = count;
    if (start == 0 && n == length) return *this;
    KxStringW result;
    result.AssignCopy(m_pchData + start, n);
    return result;
}

void KxStringW::TrimRight()
{
    CopyBeforeWrite();
    KXCHAR* runStart = nullptr;
    // Walks by CharNextW and remembers where the last run of spaces began; a later non-space
    // cancels it. Example: "ab  " cuts at index 2, leaving length 2 with the block's room
    // unchanged.
    for (KXCHAR* p = m_pchData; *p; p = CharNextW(p)) {
        if (KxIsSpace(*p)) {
            if (!runStart) runStart = p;
        } else {
            runStart = nullptr;
        }
    }
    if (runStart) {
        *runStart = 0;
        GetBlock()->nDataLength = static_cast<int>(runStart - m_pchData);
    }
}

void KxStringW::TrimLeft()
{
    CopyBeforeWrite();
    KXCHAR* p = m_pchData;
    while (*p && KxIsSpace(*p)) p = CharNextW(p);
    int skipped = static_cast<int>(p - m_pchData);
    if (skipped == 0) return;
    int remaining = GetLength() - skipped;
    // Moves remaining + 1 units so the terminator comes along.
    std::char_traits<KXCHAR>::move(m_pchData, p, remaining + 1);
    GetBlock()->nDataLength = remaining;
}

void KxStringW::MakeLower()
{
    CopyBeforeWrite();
    // The IsEmpty test keeps CharLowerW off the static empty block.
    if (!IsEmpty()) CharLowerW(m_pchData);
}

// KxStringA ----------------------------------------------------------------

KxStringA::KxStringA(const char* text) { AssignCopy(text, TextLength(text)); }

KxStringA::KxStringA(const KXCHAR* text) { AssignWide(text); }

KxStringA& KxStringA::operator=(const KxStringA& src)
{
    AssignShared(src);
    return *this;
}

KxStringA& KxStringA::operator=(const KXCHAR* text)
{
    AssignWide(text);
    return *this;
}

KxStringA& KxStringA::operator+=(const char* text)
{
    Append(text, TextLength(text));
    return *this;
}

void KxStringA::AssignWide(const KXCHAR* text)
{
    // A null text converts to nothing. bytes counts the terminator.
    int bytes = text ? WideCharToMultiByte(CP_ACP, 0, text, -1, nullptr, 0, nullptr, nullptr) : 0;
    Release();
    if (bytes <= 1) return;
    AllocBuffer(bytes - 1);
    int converted = WideCharToMultiByte(CP_ACP, 0, text, -1, m_pchData, bytes, nullptr, nullptr);
    m_pchData[converted > 0 ? converted - 1 : 0] = 0;
    GetBlock()->nDataLength = TextLength(m_pchData);
}

// Helpers --------------------------------------------------------------------

int KxStrLen(const KXCHAR* text) { return static_cast<int>(std::char_traits<KXCHAR>::length(text)); }

// Compares code unit by unit and returns -1, 0 or 1. The mismatch test comes first, so "ab"
// against "abc" meets 0 against 'c' and returns -1.
int KxStrCmp(const KXCHAR* a, const KXCHAR* b)
{
    for (;; a++, b++) {
        if (*a != *b) return *a < *b ? -1 : 1;
        if (!*a) return 0;
    }
}

// Uses iswspace, so the current C locale decides what counts as space.
bool KxIsSpace(KXCHAR c) { return iswspace(static_cast<wint_t>(c)) != 0; }
