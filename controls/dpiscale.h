// Display scaling.  The skinned surface is measured in pixels at 96 DPI; at
// any other DPI every such measure is scaled by DPI / 96 through KxScale,
// rounded to the nearest pixel with halves away from zero (MulDiv), so that a
// size and the sum of its parts round the same way wherever they are used.
#pragma once
#include <windows.h>

const int KX_BASE_DPI = 96;

// The DPI a window is drawn at: GetDpiForWindow where the system has it
// (Windows 10 1607 on), else the screen's LOGPIXELSX.
int KxWindowDpi(HWND hWnd);

// nPixels at 96 DPI, scaled to nDpi.
inline int KxScale(int nPixels, int nDpi)
{
    return ::MulDiv(nPixels, nDpi, KX_BASE_DPI);
}
