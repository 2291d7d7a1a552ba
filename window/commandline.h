// The installer's command line: "/S" installs without any window, "/D=PATH"
// names the installation folder.  Deployment tools write the path unquoted
// and last on the line, or quote the whole switch; both forms are taken.
// Switches are case-insensitive; anything else is refused.
#pragma once
#include "kxstring.h"

enum CommandLineError {
    CMDLINE_OK,
    CMDLINE_UNKNOWN,        // a switch or text that is not ours
    CMDLINE_RELATIVE_DIR,   // "/D=" with no plain absolute folder (folderrule.h)
    CMDLINE_UNCLOSED_QUOTE, // a quoted argument without its closing quote
};

struct SetupCommandLine {
    bool bSilent = false;
    KxStringW strDir;  // empty: the default folder
    CommandLineError nError = CMDLINE_OK;
    KxStringW strOffending;  // the refused argument, for the message
};

// pszLine is the whole command line, the program's own path first.
SetupCommandLine ParseSetupCommandLine(const KXCHAR* pszLine);
