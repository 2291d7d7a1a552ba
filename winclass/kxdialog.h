// Dialogs from a dialog template of the resource module.
//
// DoModal runs the dialog's own message loop: every message is first offered
// to PreTranslateMessage of the window it is aimed at and of its parents up
// to the dialog (and to the dialog's in any case), then dispatched.  The
// dialog window is subclassed at WM_INITDIALOG, so its messages go through
// the same message map as every other CWnd; default processing is the
// system's dialog processing (which turns WM_CLOSE and Escape into IDCANCEL,
// Enter into the default button's command).
#pragma once
#include "kxwnd.h"

class CDataExchange {
public:
    CDataExchange(CWnd* pDlgWnd, BOOL bSaveAndValidate) : m_pDlgWnd(pDlgWnd),
                                                          m_bSaveAndValidate(bSaveAndValidate) {}
    CWnd* m_pDlgWnd;
    BOOL m_bSaveAndValidate;
};

// Binds the dialog item nIDC to the control object (once; later exchanges
// leave an attached control alone).  The control's PreSubclassWindow runs.
void DDX_Control(CDataExchange* pDX, int nIDC, CWnd& rControl);

class CDialog : public CWnd {
public:
    explicit CDialog(UINT nIDTemplate, CWnd* pParentWnd = nullptr);
    ~CDialog() override;
    const char* GetRuntimeClassName() const override { return "CDialog"; }

    // Shows the dialog and returns the value passed to EndDialog, or -1 when
    // the template cannot be loaded.
    virtual INT_PTR DoModal();
    // Modeless creation, for hosts that drive their own loop.
    BOOL Create(HWND hParent = nullptr);
    // Ends the modal loop (the window is destroyed when DoModal returns);
    // destroys a modeless dialog at once.
    void EndDialog(int nResult);

    virtual BOOL OnInitDialog();  // runs DoDataExchange; TRUE: default focus
    virtual void OnOK();          // UpdateData(TRUE), then EndDialog(IDOK)
    virtual void OnCancel();      // EndDialog(IDCANCEL)
    virtual void DoDataExchange(CDataExchange* pDX);
    BOOL UpdateData(BOOL bSaveAndValidate = TRUE);

    // Keyboard navigation of the dialog (IsDialogMessage).
    BOOL PreTranslateMessage(MSG* pMsg) override;
    // IDOK -> OnOK, IDCANCEL -> OnCancel (BN_CLICKED, Enter, Escape, close).
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;

    bool IsModalLoopRunning() const { return m_bInModalLoop; }

protected:
    UINT m_nIDTemplate;
    CWnd* m_pParentWnd;

private:
    friend INT_PTR CALLBACK KxDlgProc(HWND, UINT, WPARAM, LPARAM);
    HWND CreateFromTemplate(HWND hParent);
    bool PreTranslateForLoop(MSG* pMsg);

    bool m_bInModalLoop = false;
    INT_PTR m_nModalResult = -1;
};

// The extended dialog adds nothing the installer uses; kept as its own name
// so that window code reads as it is designed.
class CDialogEx : public CDialog {
public:
    using CDialog::CDialog;
};
