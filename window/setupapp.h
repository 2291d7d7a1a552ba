// CTarnuVelmoInApp: the installer's application object.  InitInstance takes
// the product name from its own executable file, reads the command line, runs
// the main dialog or the unattended install and returns FALSE, so the process
// ends with either; ExitInstance gives the exit code that says how.
#pragma once
#include "commandline.h"
#include "kxadminlog.h"
#include "kxstring.h"
#include "kxwinclass.h"

class CTarnuVelmoInApp : public CWinApp {
public:
    BOOL InitInstance() override;
    int ExitInstance() override { return m_nExitCode; }

private:
    // Where the installation goes and whether it may: /D=, the product
    // installed, the package's version; then the dialog or the unattended install.
    int Run(const CommandLine& cmd, const KxStringW& strVersion, KxAdminLog& log);
    int RunDialog(const KxStringW& strFolder);

    int m_nExitCode = 0;
};
