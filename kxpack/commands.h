// The kxpack subcommands. Each takes its own arguments (UTF-8) and returns
// the process exit status: 0 success, 1 failure, 2 wrong usage.
#pragma once

#include <string>
#include <vector>

namespace kxpack {

typedef std::vector<std::string> Args;

int BuildCommand(const Args& args);
int UninstallerCommand(const Args& args);
int ListCommand(const Args& args);
int VerifyCommand(const Args& args);
int InstallCommand(const Args& args);

// A finished installer read back as the installer reads it: the trailer,
// the title (UTF-8) and the manifest. False with a message naming the file.
bool ReadBackPackage(const std::string& path, const std::string& title, std::string& strError);

// "kxpack: " + message on standard error.
int Error(const std::string& msg, int nStatus = 1);
bool StdoutIsTerminal();
bool StderrIsTerminal();

}  // namespace kxpack
