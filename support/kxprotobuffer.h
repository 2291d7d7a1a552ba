// KxProtoBuffer: a cursor over a byte array the caller owns, writing a series
// of fields into it or reading them back in the same order.
//
// Fields: raw values (machine byte order), unsigned integers in 1 to 5 bytes,
// strings (byte count, then UTF-8 bytes, no terminator). Every range is
// checked before a byte moves: a range outside the array throws a long,
// KX_PB_READ_ERROR when reading, KX_PB_WRITE_ERROR when writing, and leaves
// the position where it was. With null data a writing buffer only counts.
#pragma once

#include "kxstring.h"
#include "kxtypes.h"

enum { KX_PB_READ_ERROR = -65536,
       KX_PB_WRITE_ERROR = -65535 };

class KxProtoBuffer {
public:
    KxProtoBuffer() {}
    KxProtoBuffer(void* data, int size, bool reading) { Attach(data, size, reading); }
    virtual ~KxProtoBuffer() {}

    virtual void Attach(void* data, int size, bool reading);
    virtual BYTE* GetData() { return m_pData; }
    // offset + count when 0 <= offset and 0 <= count and offset + count <= size
    // (no 32-bit overflow); otherwise throws the long error.
    virtual int Check(int offset, int count);
    // Moves count bytes at position + offset between the array and p (p null:
    // skips them) and advances the position.
    virtual void Transfer(int offset, int count, void* p);

    int WriteVarUInt(UINT value);  // returns the bytes written
    UINT ReadVarUInt();
    void WriteString(const KXCHAR* text);
    // Returns the UTF-16 units in out plus 1.
    int ReadString(KxStringW& out);

    template <typename T>
    void WriteRaw(const T& value) { Transfer(0, sizeof(T), const_cast<T*>(&value)); }
    template <typename T>
    void ReadRaw(T& value) { Transfer(0, sizeof(T), &value); }

    int GetPosition() const { return m_nPosition; }
    int GetSize() const { return m_nSize; }
    bool IsReading() const { return m_bReading; }

    // Throws the error of the current direction.
    [[noreturn]] void Fail() const;

    // Public as the fields the report sink fills directly.
    BYTE* m_pData = nullptr;
    int m_nPosition = 0;
    int m_nSize = 0;
    bool m_bReading = false;
};
