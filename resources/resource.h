// Resource and dialog item ids of the installer.
#pragma once

#define IDD_KXSETUP_DIALOG 102
#define IDR_MAINFRAME      128
#define IDB_SLIDE1         129
#define IDB_SLIDE2         130
#define IDB_SLIDE3         131
#define IDB_TITLE_CLOSE    132
#define IDB_TITLE_MINIMIZE 133
// The same pictures drawn for 125, 150 and 200 % display scaling: the 100 %
// id plus 1, 2 or 3 times this step.
#define IDB_SCALE_STEP 100

#define IDC_EDIT_DIR   1000
#define IDC_BTN_BROWSE 1001
#define IDC_LBL_DIR    1002
#define IDC_LBL_DISK   1003
#define IDC_PROGRESS   1004

#ifndef IDOK
#define IDOK     1
#define IDCANCEL 2
#endif
