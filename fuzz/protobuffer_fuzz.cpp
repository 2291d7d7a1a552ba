// KxProtoBuffer reading arbitrary bytes: every read either stays inside the
// array or raises the reading error, and never moves the position on failure.
// Strings that were read are written again and must read back the same.
#include <stddef.h>
#include <stdint.h>
#include <stdlib.h>
#include <string.h>

#include <vector>

#include "kxprotobuffer.h"

namespace {

void Require(bool condition)
{
    if (!condition) abort();
}

// The text is written as far as its first zero unit (a two-byte sequence
// such as 80 80 decodes to a zero unit), so that is what must come back.
void RoundTrip(const KxStringW& text)
{
    int units = KxStrLen(text);
    std::vector<BYTE> bytes(static_cast<size_t>(Utf8Length(text)) + 5);
    KxProtoBuffer out(bytes.data(), static_cast<int>(bytes.size()), false);
    out.WriteString(text);
    KxProtoBuffer in(bytes.data(), out.GetPosition(), true);
    KxStringW back;
    Require(in.ReadString(back) == units + 1);
    Require(back.GetLength() == units);
    Require(memcmp(back.GetString(), text.GetString(), (units + 1) * sizeof(KXCHAR)) == 0);
    Require(in.GetPosition() == out.GetPosition());
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > 1 << 16) return 0;
    // An exact heap copy: a read past its end is a sanitizer report.
    std::vector<BYTE> bytes(data, data + size);
    KxProtoBuffer pb(bytes.data(), static_cast<int>(size), true);
    for (int step = 0; step < 256 && pb.GetPosition() < pb.GetSize(); step++) {
        int before = pb.GetPosition();
        try {
            switch (pb.ReadVarUInt() % 4) {
            case 0:
                pb.ReadVarUInt();
                break;
            case 1: {
                KxStringW text;
                pb.ReadString(text);
                RoundTrip(text);
                break;
            }
            case 2: {
                uint32_t raw;
                pb.ReadRaw(raw);
                break;
            }
            default:
                pb.Transfer(0, static_cast<int>(pb.ReadVarUInt()), nullptr);
                break;
            }
        } catch (long error) {
            Require(error == KX_PB_READ_ERROR);
            Require(pb.GetPosition() >= before && pb.GetPosition() <= pb.GetSize());
            break;
        }
        Require(pb.GetPosition() > before && pb.GetPosition() <= pb.GetSize());
    }
    return 0;
}
