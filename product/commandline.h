// The command lines of the installer and the uninstaller: one parser, one
// table of switches (commandline.cpp), each row naming the programs that
// take it. Switches are case-insensitive; anything else is refused.
//   installer    /S        installs without any window
//                /D=PATH   the installation folder: the rest of the line,
//                          unquoted (as deployment tools write it, last) or
//                          the whole switch quoted
//                /ALLOWDOWNGRADE  installs a package older than the
//                          product installed (setuptarget.h)
//   both         /LOG=PATH appends the run's log to the file PATH (absolute):
//                          one argument, the path or the whole switch quoted
//   uninstaller  /S        removes without any window
//                /kxfinish HANDLE PATH   the uninstaller's own copy in the
//                          temporary folder: wait for the process HANDLE,
//                          then delete PATH (selfremoval_win.h)
// The program's own path comes first on the line, quoted or not: an unquoted
// one may hold spaces ("C:\Program Files\P\Uninstall.exe /S", as an unquoted
// UninstallString starts it), so the caller gives its module path to skip.
#pragma once

#include "kxstring.h"

enum CommandLineProgram {
    CMDLINE_INSTALLER = 1,
    CMDLINE_UNINSTALLER = 2,
};

enum CommandLineError {
    CMDLINE_OK,
    CMDLINE_UNKNOWN,        // a switch or text that is not ours
    CMDLINE_RELATIVE_DIR,   // "/D=" with no plain absolute folder (folderrule.h)
    CMDLINE_UNCLOSED_QUOTE, // a quoted argument without its closing quote
    CMDLINE_MISSING_VALUE,  // a switch without the arguments it needs
    CMDLINE_RELATIVE_LOG,   // "/LOG=" with no plain absolute path (folderrule.h; any characters)
};

// The switch of the uninstaller's copy, as the uninstaller writes it.
#define SELF_REMOVAL_SWITCH "/kxfinish"
// The administrator's switches, as the README and the messages name them.
#define ALLOW_DOWNGRADE_SWITCH "/ALLOWDOWNGRADE"
#define LOG_SWITCH "/LOG="

struct CommandLine {
    bool bSilent = false;
    KxStringW strDir;  // empty: the default folder
    bool bAllowDowngrade = false;
    KxStringW strLog;  // the administrator's log; empty: none
    bool bFinishRemoval = false;
    KxStringW strWaitHandle;   // the handle's number, decimal digits only
    KxStringW strUninstaller;  // the file the copy deletes
    CommandLineError nError = CMDLINE_OK;
    KxStringW strOffending;  // the refused argument, for the message
};

// pszLine: the whole command line, the program's own path first; pszSelf:
// the program's module path (nullptr: an unquoted path ends at a blank). A
// refused line still says bSilent when "/S" stands anywhere on it, so that an
// unattended run never shows a window.
CommandLine ParseCommandLine(const KXCHAR* pszLine, CommandLineProgram program, const KXCHAR* pszSelf);
