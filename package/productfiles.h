// The files of an installed product that the installer and the uninstaller
// name: the main program (shortcuts, the running check, the run button), the
// uninstaller (shortcut, uninstall entry) and the installation log.
#pragma once

#define MAIN_PROGRAM_NAME "scrvelmo.exe"
#define UNINSTALLER_NAME  "Uninstall.exe"
#define INSTALL_LOG_NAME  "installlog.txt"
