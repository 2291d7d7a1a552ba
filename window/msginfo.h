// tagMSGINFO: one report of the installation job, copied into a block of its
// own on the job's thread so that the window's thread can read it later.
//
// Block: 4-byte length n, then n bytes written with KxProtoBuffer: the code's
// low 16 bits; for a progress report the total and the amount (32 bits each);
// then the text as a KxProtoBuffer string.
#pragma once
#include <stdint.h>
#include "kxstring.h"
#include "kxtypes.h"

struct tagMSGINFO {
    uint32_t nLength;
    BYTE data[4];  // nLength bytes in fact; the block is nLength + 8 bytes
};

enum { MSGINFO_MAX_REPORT = 1024 };  // bytes of one serialised report

struct KxReport {
    int nCode = 0;
    int nTotal = 0;   // progress reports only
    int nAmount = 0;  // progress reports only
    KxStringW strText;
};

// Serialises a report; total and amount are kept for progress reports only,
// a null text is the empty text.  A report that does not fit
// MSGINFO_MAX_REPORT bytes throws the byte buffer's write error.
tagMSGINFO* PackReport(int nCode, int nTotal, int nAmount, const KXCHAR* pszText);
void FreeMsgInfo(tagMSGINFO* pInfo);
// Reads a block back.  False for a block that does not hold a whole report.
bool UnpackReport(const tagMSGINFO* pInfo, KxReport& report);
