// The dialog's bitmaps at the window's display scale.  Each exists in the
// resources at 100, 125, 150 and 200 %; the dialog takes the smallest scale
// at or above its DPI (200 % beyond that) and, unless that scale is its DPI,
// brings it to the exact size in one high-quality step.
#pragma once
#include <windows.h>

// DPI of the pictures drawn for nDpi: 96, 120, 144 or 192.
int KxPictureDpi(int nDpi);
// Resource id of picture nId (its 100 % id) drawn for nPictureDpi.
UINT KxPictureId(UINT nId, int nPictureDpi);
// Picture nId as drawn for nPictureDpi (96, 120, 144 or 192), without
// scaling: a DIB section owned by the caller, null when it does not load.
HBITMAP KxLoadDrawnPicture(UINT nId, int nPictureDpi);
// Picture nId for nDpi: nFrames frames side by side, each cxFrame x cy pixels
// at 96 DPI, scaled frame by frame so that no frame bleeds into the next.
// A DIB section owned by the caller; null when no scale of it loads.
HBITMAP KxLoadPicture(UINT nId, int nDpi, int nFrames, int cxFrame, int cy);
