// The files of an installed product that the installer and the uninstaller
// name: the main program (shortcuts, the running check, the run button), the
// uninstaller (shortcut, uninstall entry) and the installation log, and the
// registry key under HKEY_LOCAL_MACHINE that lists the uninstall entries.
#pragma once

#define MAIN_PROGRAM_NAME "scrvelmo.exe"
#define UNINSTALLER_NAME  "Uninstall.exe"
#define INSTALL_LOG_NAME  "installlog.txt"
#define UNINSTALL_KEY_BASE "Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\"
