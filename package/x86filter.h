// The x86 branch filter of the solid form: in x86 code, the 32-bit
// displacement after a CALL (E8) or JMP (E9) opcode is relative to the next
// instruction, so calls to one function look different at every site. Made
// absolute, they repeat, and LZMA finds them. Only displacements within
// +-16 MB (top byte 00 or FF) are converted, and the result is kept in that
// same form (25 bits, sign-extended), so the decoder recognises exactly the
// sites the encoder converted. Other data passes almost unchanged.
#pragma once

#include <stddef.h>

// pData[0] stands at position nStart of its file; a site whose displacement
// would cross the buffer's end is left alone.
void X86Encode(unsigned char* pData, size_t nLen, unsigned long long nStart);
void X86Decode(unsigned char* pData, size_t nLen, unsigned long long nStart);
