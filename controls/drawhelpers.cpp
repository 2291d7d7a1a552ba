/*
 * Font, colour and text helpers. The message font comes from the non-client metrics, and
 * DrawTextInFont builds a font from it for a single DrawTextW call.
 */
#include "drawhelpers.h"

void GetMessageLogFont(LOGFONTW* pLogFont)
{
    // The structure without iPaddedBorderWidth: accepted by every system version.
    const UINT kMetricsSize = 500;
    NONCLIENTMETRICSW ncm{};
    static_assert(sizeof(ncm) >= kMetricsSize, "metrics layout");
    ncm.cbSize = kMetricsSize;
    if (::SystemParametersInfoW(SPI_GETNONCLIENTMETRICS, kMetricsSize, &ncm, 0)) {
        *pLogFont = ncm.lfMessageFont;
        return;
    }
    *pLogFont = LOGFONTW{};
    ::GetObjectW(::GetStockObject(DEFAULT_GUI_FONT), sizeof(LOGFONTW), pLogFont);
}

COLORREF MixColor(COLORREF crBase, COLORREF crOther, int nPercent)
{
    // Integer division truncates: base 139 with black at 80% gives 139 * 80 / 100 = 111.
    auto mix = [nPercent](int b, int o) { return static_cast<BYTE>((b * nPercent + o * (100 - nPercent)) / 100); };
    return RGB(mix(GetRValue(crBase), GetRValue(crOther)), mix(GetGValue(crBase), GetGValue(crOther)),
               mix(GetBValue(crBase), GetBValue(crOther)));
}

int DrawTextInFont(COLORREF crText, LPCWSTR pszText, HDC hDC, RECT* pRect, int nWeight, int nSizeIncrease,
                   UINT nFormat)
{
    LOGFONTW lf;
    GetMessageLogFont(&lf);
    // With a negative lfHeight, which is a character height, subtracting 4 from -12 gives -16:
    // text 4 pixels taller.
    lf.lfHeight -= nSizeIncrease;
    lf.lfWeight = nWeight;
    HFONT hFont = ::CreateFontIndirectW(&lf);
    HGDIOBJ hOld = ::SelectObject(hDC, hFont);
    ::SetTextColor(hDC, crText);
    ::SetBkMode(hDC, TRANSPARENT);
    int nResult = ::DrawTextW(hDC, pszText, -1, pRect, nFormat);
    ::SelectObject(hDC, hOld);
    ::DeleteObject(hFont);
    return nResult;
}
