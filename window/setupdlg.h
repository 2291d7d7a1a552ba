// CTarnuVelmoInDlg: the installer's only window, a caption-less skinned
// dialog.  It owns the installation job and receives its reports.
//
// Its states and every decision to install, run or close: setupstate.h.
#pragma once
#include "buttonex.h"
#include "duibutton.h"
#include "editflat.h"
#include "installation.h"
#include "kxlock.h"
#include "kxprogress.h"
#include "kxwinclass.h"
#include "label.h"
#include "msginfo.h"
#include "setupstate.h"

// Posted by the dialog to itself for a click on a title button: wParam the
// button's command id, lParam a screen point below its bottom-right corner.
#define WM_TITLEBUTTON (WM_USER + 2005)
enum {
    ID_TITLE_CLOSE = 3501,
    ID_TITLE_MINIMIZE = 3502,
    TIMER_REPORTS = 1000,  // 60 ms, from the install command to the final report
    TIMER_SLIDES = 1101,   // 2000 ms, the whole life of the window
};

class CTarnuVelmoInDlg : public CDialogEx, public IInstallSink {
public:
    CTarnuVelmoInDlg();
    ~CTarnuVelmoInDlg() override;

    // On the job's worker thread: queues a copy of the report.
    int OnInstallMsg(int nCode, const void* pData) override;

    // Before DoModal: the folder box starts with strFolder instead of the default.
    void SetStartFolder(const KxStringW& strFolder) { m_strStartFolder = strFolder; }
    // After DoModal: the process exit code for the state the dialog ended in.
    int ExitCode() const { return ExitCodeAfterDialog(m_nState, m_nFinalCode); }

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    BOOL PreTranslateMessage(MSG* pMsg) override;
    BOOL OnInitDialog() override;
    void OnOK() override;  // the install command
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    BOOL OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult) override;

    void OnSysCommand(UINT nID, LPARAM lParam) override;
    void OnPaint() override;
    HCURSOR OnQueryDragIcon() override;
    void OnSize(UINT nType, int cx, int cy) override;
    void OnLButtonDown(UINT nFlags, POINT point) override;
    void OnMouseMove(UINT nFlags, POINT point) override;
    void OnMouseLeave() override;
    void OnLButtonUp(UINT nFlags, POINT point) override;
    BOOL OnEraseBkgnd(HDC hDC) override;
    void OnDestroy() override;
    void OnTimer(UINT_PTR nIDEvent) override;
    LRESULT OnTitleButton(WPARAM wParam, LPARAM lParam);

    void OnRun();  // IDCANCEL
    void OnBrowse();
    void ShowDiskSpace(const wchar_t* pszPath);

private:
    // Carries out what the state decides for the request.  FALSE: the
    // system's default processing goes on.
    BOOL Perform(SetupRequest request);
    void SetState(SetupState state);
    void StartInstallation();
    void RunProduct();

    void InitLabels();
    void ShowDefaultFolder();
    void InitButtons();
    void InitFolderBox();
    KxStringW FolderText() const;
    void DrainReports();
    void ApplyProgress(const KxReport& report);
    void ApplyFinalReport(const KxReport& report);
    void SetStripPos(int nPos);
    void DrawTitleBand(CDC& dc, const RECT& rcClient);

    // Display scaling: n pixels at 96 DPI at the window's DPI.
    int Scaled(int nPixels) const;
    void LoadPictures();
    void LayOutWindow();
    void MoveControls(int dx, int dy);
    // Grows a control that cannot hold its text to the text's extent plus
    // cxPad on either side: to the right, to the left or around its centre
    // (nAnchor -1, 1, 0), and around its vertical centre.
    void GrowToText(CWnd& ctl, SIZE extent, int cxPad, int nAnchor);
    void FitLabel(CLabel& label);
    void FitButton(CButtonEx& button);

    int m_nDpi;
    HICON m_hIcon;
    HICON m_hTitleIcon;  // the icon at the window icon's size for this DPI, owned
    Installation m_installation;  // holds the product's mutex from the install command on
    KxLckList<tagMSGINFO*, tagMSGINFO*> m_listMsgInfo;
    KxProgress m_progress;
    ULONGLONG m_ullAllsrclen;
    ULONGLONG m_ullCalcsrclen;
    BOOL m_bTracking;
    CBitmap m_bmpTitle[2];
    CDUIButton m_btnTitle[2];
    CImage m_imgSlides[3];
    int m_nSlide;
    CButtonEx m_btnInstall;
    CButtonEx m_btnBrowse;
    CLabel m_lblDir;
    CLabel m_lblDisk;
    CEditFlat m_editDir;
    CButtonEx m_btnRun;
    BOOL m_bCanClose;  // the installation has ended (Finished or Failed)
    SetupState m_nState;
    int m_nFinalCode;  // the job's final report, once it came
    KxStringW m_strStartFolder;
};
