// The dialog's construction, data exchange and set-up.
#include "setupdlg.h"
#include "dpiscale.h"
#include "drawhelpers.h"
#include "installfolder.h"
#include "kxsystem.h"
#include "resource.h"

CTarnuVelmoInDlg::CTarnuVelmoInDlg()
    : CDialogEx(IDD_KXSETUP_DIALOG),
      m_nDpi(KX_BASE_DPI),
      m_hIcon(LoadIconW(AfxGetResourceHandle(), MAKEINTRESOURCEW(IDR_MAINFRAME))),
      m_hTitleIcon(nullptr),
      m_ullAllsrclen(0),
      m_ullCalcsrclen(0),
      m_bTracking(FALSE),
      m_nSlide(0),
      m_bCanClose(FALSE),
      m_nState(SETUP_READY),
      m_nFinalCode(INSTALL_EXCEPTION)
{
    m_progress.m_nPos = 0;
}

CTarnuVelmoInDlg::~CTarnuVelmoInDlg()
{
    // Reports that arrived after the final one are never applied; their
    // blocks are still ours to free.
    KxAutoLocker lock(&m_listMsgInfo);
    while (!m_listMsgInfo.IsEmpty())
        FreeMsgInfo(m_listMsgInfo.RemoveHead());
    if (m_hTitleIcon)
        DestroyIcon(m_hTitleIcon);
}

void CTarnuVelmoInDlg::DoDataExchange(CDataExchange* pDX)
{
    CDialogEx::DoDataExchange(pDX);
    DDX_Control(pDX, IDOK, m_btnInstall);
    DDX_Control(pDX, IDC_BTN_BROWSE, m_btnBrowse);
    DDX_Control(pDX, IDC_EDIT_DIR, m_editDir);
    DDX_Control(pDX, IDC_LBL_DIR, m_lblDir);
    DDX_Control(pDX, IDC_LBL_DISK, m_lblDisk);
    DDX_Control(pDX, IDC_PROGRESS, m_progress);
    DDX_Control(pDX, IDCANCEL, m_btnRun);
}

BOOL CTarnuVelmoInDlg::OnInitDialog()
{
    CDialogEx::OnInitDialog();
    m_nDpi = KxWindowDpi(m_hWnd);
    SetIcon(m_hIcon, TRUE);
    SetIcon(m_hIcon, FALSE);
    SetWindowText(L"安装程序");
    LoadPictures();

    // Placed on WM_SIZE, from the close strip's size.
    const UINT frames[2] = {4, 3}, ids[2] = {ID_TITLE_CLOSE, ID_TITLE_MINIMIZE}, masks[2] = {9, 1};
    for (int i = 0; i < 2; ++i) {
        m_btnTitle[i].m_hOwner = m_hWnd;
        SetRectEmpty(&m_btnTitle[i].m_rect);
        m_btnTitle[i].m_pBitmap = &m_bmpTitle[i];
        m_btnTitle[i].m_nFrames = frames[i];
        m_btnTitle[i].m_nCmdId = ids[i];
        m_btnTitle[i].m_nTransMask = masks[i];
    }

    InitLabels();
    ShowDefaultFolder();
    InitButtons();
    InitFolderBox();

    m_ullAllsrclen = 0;
    m_ullCalcsrclen = 0;
    m_progress.ShowWindow(SW_HIDE);

    LayOutWindow();
    SetTimer(TIMER_SLIDES, 2000);
    return TRUE;
}

void CTarnuVelmoInDlg::InitLabels()
{
    const COLORREF crLabelBack = RGB(241, 241, 241);
    m_lblDir.SetBackFill(crLabelBack, 0, FALSE);
    m_lblDisk.SetBackFill(crLabelBack, 0, FALSE);
    m_lblDir.SetLabelText(L"安装路径");
}

void CTarnuVelmoInDlg::ShowDefaultFolder()
{
    // The folder named on the command line, else the default one on the
    // Windows drive; the disk line follows its drive.
    KxStringW strFolder = m_strStartFolder.IsEmpty() ? SystemDefaultInstallDir() : m_strStartFolder;
    m_editDir.SetWindowText(strFolder);
    ShowDiskSpace(strFolder);
}

void CTarnuVelmoInDlg::InitButtons()
{
    // The install and the run button look alike: the run button takes the
    // install button's place when the installation has succeeded.
    CButtonEx* actions[2] = {&m_btnInstall, &m_btnRun};
    const wchar_t* captions[2] = {L"立 即 安 装", L"立 即 运 行"};
    for (int i = 0; i < 2; ++i) {
        actions[i]->SetWindowText(captions[i]);
        actions[i]->SetTextFont(100, Scaled(4));
        actions[i]->SetRoundCorners(Scaled(2), Scaled(2));
        actions[i]->SetBackColor(RGB(19, 121, 184));
        actions[i]->SetCaptionColor(RGB(255, 255, 255));
    }
    m_btnRun.ShowWindow(SW_HIDE);

    m_btnBrowse.SetWindowText(L"安装目录选择");
    m_btnBrowse.SetTextFont(100, 0);
    m_btnBrowse.SetBackColor(RGB(244, 249, 255));
    m_btnBrowse.SetCaptionColor(RGB(0, 0, 0));
    m_btnBrowse.SetBorder(TRUE, RGB(176, 196, 223), Scaled(1));
}

void CTarnuVelmoInDlg::InitFolderBox()
{
    LOGFONTW lf;
    GetMessageLogFont(&lf);
    m_editDir.SetFontHeight(lf.lfHeight - Scaled(2));
    m_editDir.SetFlatColors(RGB(255, 255, 255), RGB(176, 196, 223));
    m_editDir.SendMessage(EM_SETMARGINS, EC_LEFTMARGIN | EC_RIGHTMARGIN, MAKELONG(Scaled(5), Scaled(5)));
}
