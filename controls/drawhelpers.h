// Drawing helpers shared by the skinned controls and the installer dialog.
#pragma once
#include <windows.h>

// The system message font; the stock GUI font when the metrics are unavailable.
void GetMessageLogFont(LOGFONTW* pLogFont);

// Per channel: (base * nPercent + other * (100 - nPercent)) / 100.
COLORREF MixColor(COLORREF crBase, COLORREF crOther, int nPercent);

// Draws (or with DT_CALCRECT measures) text in the message font made
// nSizeIncrease pixels taller and of weight nWeight, transparent, in crText.
// The font is made and deleted on every call.  Returns DrawTextW's result.
int DrawTextInFont(COLORREF crText, LPCWSTR pszText, HDC hDC, RECT* pRect, int nWeight, int nSizeIncrease,
                   UINT nFormat);
