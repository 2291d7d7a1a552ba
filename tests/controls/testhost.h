// Helpers for the control tests: a visible top-level host window that
// records the notifications its children send, message pumping, and pixel
// read-back from a window's DC after it has painted itself.
#pragma once
#include <string>
#include <vector>
#include "kxwinclass.h"

class TestHost : public CWnd {
public:
    // A popup at the screen's top-left corner, so screen and client points are easy.
    explicit TestHost(int cx = 700, int cy = 420, COLORREF crBack = RGB(241, 241, 241));
    ~TestHost() override;

    struct Command {
        UINT nId;
        UINT nCode;
    };
    std::vector<Command> m_commands;
    std::vector<NMHDR> m_notifications;
    int Clicks(UINT nId) const;
    void ClearRecords();

protected:
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* pResult) override;
    BOOL OnEraseBkgnd(HDC hDC) override;

private:
    HBRUSH m_hbrBack;
};

// One host for the whole test program (creating and destroying top-level
// windows costs Wine about two seconds each without a window manager).
TestHost& SharedHost();

// Dispatches the thread's messages for about nMilliseconds.
void PumpMessages(int nMilliseconds = 50);
// Repaints the window (and its children) now and lets the messages settle.
void Repaint(HWND hWnd);
// The colour of a client pixel as the window shows it.
COLORREF ClientPixel(HWND hWnd, int x, int y);
// The colour of a pixel of the whole window (non-client area included).
COLORREF WindowPixel(HWND hWnd, int x, int y);
// All client pixels, row by row.
std::vector<COLORREF> ClientPixels(HWND hWnd, int* pcx, int* pcy);
// Moves the cursor to a client point of the window.
void CursorToClient(HWND hWnd, int x, int y);
// Sends a mouse message with a client point, as the system would.
void SendMouse(HWND hWnd, UINT message, int x, int y, WPARAM wKeys = 0);
std::string ColorText(COLORREF cr);
