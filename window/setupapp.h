// CTarnuVelmoInApp: the installer's application object.  InitInstance takes
// the product name from its own executable file, runs the main dialog and
// returns FALSE, so the process ends with the dialog.
#pragma once
#include "kxwinclass.h"

class CTarnuVelmoInApp : public CWinApp {
public:
    BOOL InitInstance() override;
};
