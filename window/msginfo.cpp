/*
 * Serialises installation reports into heap blocks and back. PackReport writes into a zeroed stack
 * area, then copies only the bytes used behind a length field. UnpackReport reads the same fields
 * in the same order, and FreeMsgInfo releases the block with the matching operator delete.
 */
#include "msginfo.h"
#include <string.h>
#include <new>
#include "installation.h"
#include "kxprotobuffer.h"

tagMSGINFO* PackReport(int nCode, int nTotal, int nAmount, const KXCHAR* pszText)
{
    BYTE area[MSGINFO_MAX_REPORT];
    memset(area, 0, sizeof(area));
    KxProtoBuffer buffer(area, sizeof(area), false);
    // Only the low 16 bits travel, so a code of 0x10002 reads back as 2.
    buffer.WriteRaw(static_cast<uint16_t>(nCode & 0xFFFF));
    if (nCode == INSTALL_PROGRESS) {
        buffer.WriteRaw(static_cast<int32_t>(nTotal));
        buffer.WriteRaw(static_cast<int32_t>(nAmount));
    }
    buffer.WriteString(pszText ? pszText : KXT(""));
    uint32_t n = static_cast<uint32_t>(buffer.GetPosition());
    // n + 8 covers the 4-byte length and n data bytes, with the struct's own 4 data bytes to
    // spare.
    tagMSGINFO* pInfo = static_cast<tagMSGINFO*>(::operator new(n + 8));
    pInfo->nLength = n;
    memcpy(pInfo->data, area, n);
    return pInfo;
}

void FreeMsgInfo(tagMSGINFO* pInfo)
{
    ::operator delete(pInfo);
}

bool UnpackReport(const tagMSGINFO* pInfo, KxReport& report)
{
    KxProtoBuffer buffer(const_cast<BYTE*>(pInfo->data), static_cast<int>(pInfo->nLength), true);
    try {
        uint16_t code = 0;
        buffer.ReadRaw(code);
        report.nCode = code;
        if (report.nCode == INSTALL_PROGRESS) {
            int32_t total = 0, amount = 0;
            buffer.ReadRaw(total);
            buffer.ReadRaw(amount);
            report.nTotal = total;
            report.nAmount = amount;
        }
        buffer.ReadString(report.strText);
    } catch (long) {
        return false;
    }
    return true;
}
