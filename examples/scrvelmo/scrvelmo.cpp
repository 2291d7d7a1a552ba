// scrvelmo.exe: the sample product's main program.  It only proves that the
// installation put it in place and that it starts: one window naming its own
// folder.  "--exit-after N" closes it by itself after N seconds, so that
// automated runs never leave it behind.
#include <windows.h>
#include <stdlib.h>
#include <wchar.h>

namespace {

const wchar_t kClassName[] = L"ScrvelmoWindow";
const wchar_t kTitle[] = L"scrvelmo - 已安装";
const UINT_PTR kExitTimer = 1;

wchar_t g_szText[MAX_PATH + 64];

LRESULT CALLBACK WndProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    switch (msg) {
    case WM_PAINT: {
        PAINTSTRUCT ps;
        HDC hdc = BeginPaint(hwnd, &ps);
        RECT rc;
        GetClientRect(hwnd, &rc);
        SelectObject(hdc, GetStockObject(DEFAULT_GUI_FONT));
        SetBkMode(hdc, TRANSPARENT);
        InflateRect(&rc, -16, -16);
        DrawTextW(hdc, g_szText, -1, &rc, DT_LEFT | DT_WORDBREAK);
        EndPaint(hwnd, &ps);
        return 0;
    }
    case WM_TIMER:
        if (wParam == kExitTimer)
            DestroyWindow(hwnd);
        return 0;
    case WM_DESTROY:
        PostQuitMessage(0);
        return 0;
    }
    return DefWindowProcW(hwnd, msg, wParam, lParam);
}

// Seconds after which the window closes itself; 0 keeps it open.
UINT ExitAfterSeconds()
{
    int argc = 0;
    LPWSTR* argv = CommandLineToArgvW(GetCommandLineW(), &argc);
    UINT seconds = 0;
    for (int i = 1; argv && i + 1 < argc; ++i)
        if (wcscmp(argv[i], L"--exit-after") == 0)
            seconds = (UINT)wcstoul(argv[i + 1], nullptr, 10);
    LocalFree(argv);
    return seconds;
}

}  // namespace

int WINAPI wWinMain(HINSTANCE hInst, HINSTANCE, LPWSTR, int nShow)
{
    wchar_t szPath[MAX_PATH] = {0};
    GetModuleFileNameW(nullptr, szPath, MAX_PATH);
    wchar_t* pSlash = wcsrchr(szPath, L'\\');
    if (pSlash)
        pSlash[1] = 0;
    wsprintfW(g_szText, L"scrvelmo.exe 已安装并已启动。\r\n安装位置：%s", szPath);

    WNDCLASSW wc = {};
    wc.lpfnWndProc = WndProc;
    wc.hInstance = hInst;
    wc.hCursor = LoadCursor(nullptr, IDC_ARROW);
    wc.hbrBackground = (HBRUSH)(COLOR_WINDOW + 1);
    wc.lpszClassName = kClassName;
    RegisterClassW(&wc);

    HWND hwnd = CreateWindowW(kClassName, kTitle, WS_OVERLAPPEDWINDOW, CW_USEDEFAULT, CW_USEDEFAULT,
                              480, 200, nullptr, nullptr, hInst, nullptr);
    if (!hwnd)
        return 1;
    UINT seconds = ExitAfterSeconds();
    if (seconds)
        SetTimer(hwnd, kExitTimer, seconds * 1000, nullptr);
    ShowWindow(hwnd, nShow);
    UpdateWindow(hwnd);

    MSG msg;
    while (GetMessageW(&msg, nullptr, 0, 0) > 0) {
        TranslateMessage(&msg);
        DispatchMessageW(&msg);
    }
    return 0;
}
