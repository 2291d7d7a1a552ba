/*
 * Implements the cursor. Every field goes through Transfer, which checks the range with Check,
 * advances the position and copies between the array and the caller's memory in the buffer's
 * direction. The variable-length integer stores its length in the leading one bits of its first
 * byte. The multi-step reads and writes put the position back when a later step throws.
 */
#include "kxprotobuffer.h"

#include <stdint.h>
#include <string.h>

void KxProtoBuffer::Attach(void* data, int size, bool reading)
{
    m_pData = static_cast<BYTE*>(data);
    m_nSize = size;
    m_bReading = reading;
    m_nPosition = 0;
}

int KxProtoBuffer::Check(int offset, int count)
{
    // In 64 bits: offset + count must not wrap around to a small value.
    long long end = static_cast<long long>(offset) + count;
    if (offset < 0 || count < 0 || end > m_nSize) Fail();
    return static_cast<int>(end);
}

void KxProtoBuffer::Fail() const { throw static_cast<long>(m_bReading ? KX_PB_READ_ERROR : KX_PB_WRITE_ERROR); }

void KxProtoBuffer::Transfer(int offset, int count, void* p)
{
    // The start is computed in 64 bits and must fit an int before Check sees it, so a large offset
    // cannot wrap.
    long long start = static_cast<long long>(m_nPosition) + offset;
    if (start < 0 || start > INT32_MAX) Fail();
    int begin = static_cast<int>(start);
    int end = Check(begin, count);
    // Only a writing buffer may be without data (it then only counts).
    if (m_bReading && !m_pData && count > 0) Fail();
    // The position moves even when p is null. This is how a null p skips bytes and how a buffer
    // without data only counts.
    m_nPosition = end;
    if (!p || count == 0) return;
    if (m_bReading)
        memcpy(p, m_pData + begin, count);
    else if (m_pData)
        memcpy(m_pData + begin, p, count);
}

int KxProtoBuffer::WriteVarUInt(UINT v)
{
    BYTE bytes[5];
    int n;
    // The number of leading one bits in the first byte tells how many bytes follow, and the
    // value's high bits fill the rest of that byte. Example: 300 (0x12C) is below 0x4000, so it
    // becomes 0x81 0x2C.
    if (v < 0x80) {
        bytes[0] = static_cast<BYTE>(v);
        n = 1;
    } else if (v < 0x4000) {
        bytes[0] = static_cast<BYTE>(0x80 | (v >> 8));
        n = 2;
    } else if (v < 0x200000) {
        bytes[0] = static_cast<BYTE>(0xC0 | (v >> 16));
        n = 3;
    } else if (v < 0x10000000) {
        bytes[0] = static_cast<BYTE>(0xE0 | (v >> 24));
        n = 4;
    } else {
        // From 2^28 up, the first byte is 0xF0 alone and all 32 bits follow in four bytes.
        bytes[0] = 0xF0;
        n = 5;
    }
    // The low bytes of the value, most significant first.
    for (int i = 1; i < n; i++) bytes[i] = static_cast<BYTE>(v >> (8 * (n - 1 - i)));
    Transfer(0, n, bytes);
    return n;
}

UINT KxProtoBuffer::ReadVarUInt()
{
    BYTE b0;
    int start = m_nPosition;
    Transfer(0, 1, &b0);
    int more;
    UINT value;
    // A single-byte value leaves the position advanced by one.
    if (b0 < 0x80) return b0;
    if (b0 < 0xC0) {
        more = 1;
        value = b0 & 0x3F;
    } else if (b0 < 0xE0) {
        more = 2;
        value = b0 & 0x1F;
    } else if (b0 < 0xF0) {
        more = 3;
        value = b0 & 0x0F;
    } else if (b0 == 0xF0) {
        more = 4;
        value = 0;
    } else {
        // First bytes above 0xF0 are not a valid form; the position goes back before the byte
        // already read.
        m_nPosition = start;
        Fail();
    }
    BYTE rest[4];
    try {
        Transfer(0, more, rest);
    } catch (long) {
        m_nPosition = start;  // a failing read leaves the position alone
        throw;
    }
    // Example: 0x81 0x2C gives 0x01 from the first byte, then (1 << 8) | 0x2C = 300.
    for (int i = 0; i < more; i++) value = (value << 8) | rest[i];
    return value;
}

void KxProtoBuffer::WriteString(const KXCHAR* text)
{
    int n = Utf8Length(text);
    KxStringA bytes;
    if (n > 0) ToUtf8(text, bytes.GetBufferSetLength(n));
    // Taken before the count is written, so a failure in the text bytes rewinds past the count
    // too.
    int start = m_nPosition;
    WriteVarUInt(static_cast<UINT>(n));
    if (n == 0) return;
    try {
        Transfer(0, n, bytes.GetBuffer());
    } catch (long) {
        m_nPosition = start;
        throw;
    }
}

int KxProtoBuffer::ReadString(KxStringW& out)
{
    int start = m_nPosition;
    UINT n = ReadVarUInt();
    // The range is checked before anything is allocated; a count beyond 2^31
    // is out of range by itself.
    if (n > static_cast<UINT>(INT32_MAX)) {
        m_nPosition = start;
        Fail();
    }
    try {
        // Check does not move the position; on failure the position goes back before the count.
        Check(m_nPosition, static_cast<int>(n));
    } catch (long) {
        m_nPosition = start;
        throw;
    }
    KxStringA bytes;
    Transfer(0, static_cast<int>(n), n ? bytes.GetBufferSetLength(static_cast<int>(n)) : nullptr);
    int units = Utf8CharCount(bytes);
    KxStringW text;
    if (units > 0) {
        KXCHAR* decoded = text.GetBufferSetLength(units);
        FromUtf8(bytes, decoded, units + 1);
        // A two-byte form of 0 (C0 80) decodes to a zero unit: the text ends there.
        int length = KxStrLen(decoded);
        if (length < units) text = KxStringW(decoded, length);
    }
    out = text;
    // The result counts a terminator beyond the text.
    return out.GetLength() + 1;
}
