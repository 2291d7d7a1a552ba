// The command lines of build and uninstaller, read through one table of
// options (buildargs.cpp): an option is one row there.
#pragma once

#include "commands.h"
#include "packwriter.h"

#include <string>

namespace kxpack {

enum BuildCommandKind {
    FOR_BUILD = 1,
    FOR_UNINSTALLER = 2,
};

// What the command line gave, before the programs are looked for.
struct BuildArgs {
    std::string strStub;         // --stub
    std::string strUninstaller;  // --uninstaller-stub
    std::string strTitle;
    bool bTitle = false;         // an empty --title is a title, refused by its rule
    std::string strOut;
    std::string strDir;
    BuildOptions opts;           // the switches that go to BuildPackage as they are
};

// Reads args for the command kind (its name in pszCommand for messages):
// the options its rows allow and one folder; the title, -o and the folder
// are required. 0, or the usage status 2 after the message.
int ReadBuildArgs(const Args& args, BuildCommandKind kind, const char* pszCommand, BuildArgs& out);

}  // namespace kxpack
