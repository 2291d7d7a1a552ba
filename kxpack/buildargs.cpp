/*
 * Reads the build and uninstaller command lines through the table kOptions. Each argument is
 * looked up among the rows allowed for the command kind; an option that takes a value consumes the
 * next argument, and its Apply stores it in BuildArgs or returns a refusal. A bare argument is the
 * folder. When all arguments are read, title, -o and folder are checked. Every error returns the
 * usage status 2.
 */
#include "buildargs.h"

#include <cstdlib>

namespace kxpack {

namespace {

// One option: its name, the commands that take it, what its value is (for
// "--stub needs a file"; null for a switch), and where it goes. Apply
// returns "" or the message of a refused value.
struct OptionRow {
    const char* pszName;
    unsigned nKinds;
    const char* pszValue;
    std::string (*Apply)(BuildArgs& out, const std::string& value);
};

// strtol plus the end-pointer check requires the whole value to be digits: "8" gives 8, "8x" stops
// at 'x' and is refused, "" gives 0 and is refused, "300" and values clamped to LONG_MAX exceed
// 256 and are refused.
std::string Threads(BuildArgs& out, const std::string& value)
{
    char* pEnd = nullptr;
    long n = strtol(value.c_str(), &pEnd, 10);
    if (*pEnd || n < 1 || n > 256) return "--threads: a number from 1 to 256";
    out.opts.nThreads = unsigned(n);
    return std::string();
}

// nKinds is a bit mask of BuildCommandKind; an option whose row lacks the command's bit is not
// found and is reported as unknown.
const OptionRow kOptions[] = {
    {"--stub", FOR_BUILD, "a file", [](BuildArgs& o, const std::string& v) { o.strStub = v; return std::string(); }},
    {"--uninstaller-stub", FOR_BUILD | FOR_UNINSTALLER, "a file",
     [](BuildArgs& o, const std::string& v) { o.strUninstaller = v; return std::string(); }},
    {"--title", FOR_BUILD | FOR_UNINSTALLER, "a text",
     [](BuildArgs& o, const std::string& v) { o.strTitle = v; o.bTitle = true; return std::string(); }},
    {"-o", FOR_BUILD | FOR_UNINSTALLER, "a file", [](BuildArgs& o, const std::string& v) { o.strOut = v; return std::string(); }},
    {"--threads", FOR_BUILD, "a number", Threads},
    {"--best", FOR_BUILD, nullptr, [](BuildArgs& o, const std::string&) { o.opts.effort = Effort::Best; return std::string(); }},
    {"--solid", FOR_BUILD, nullptr, [](BuildArgs& o, const std::string&) { o.opts.bSolid = true; return std::string(); }},
    {"--allow-missing", FOR_BUILD, nullptr,
     [](BuildArgs& o, const std::string&) { o.opts.bAllowMissingPrograms = true; return std::string(); }},
};

// Linear scan: the first row with the name and the kind's bit wins.
const OptionRow* FindOption(const std::string& name, BuildCommandKind kind)
{
    for (const OptionRow& row : kOptions)
        if (name == row.pszName && (row.nKinds & kind)) return &row;
    return nullptr;
}

}  // namespace

int ReadBuildArgs(const Args& args, BuildCommandKind kind, const char* pszCommand, BuildArgs& out)
{
    const std::string strCommand(pszCommand);
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        if (const OptionRow* row = FindOption(a, kind)) {
            std::string value;
            if (row->pszValue) {
                if (i + 1 >= args.size()) return Error(a + " needs " + row->pszValue, 2);
                // ++i consumes the value, so in "-o -x" the "-x" is taken as the file name and not
                // as an option.
                value = args[++i];
            }
            // Apply assigns, so a repeated option keeps its last value.
            std::string strRefused = row->Apply(out, value);
            if (!strRefused.empty()) return Error(strRefused, 2);
        } else if (!a.empty() && a[0] == '-') {
            return Error(strCommand + ": unknown option '" + a + "'", 2);
        } else if (out.strDir.empty()) {
            out.strDir = a;
        } else {
            return Error(strCommand + ": one folder only ('" + a + "')", 2);
        }
    }
    // bTitle is tested instead of strTitle so an empty --title passes here and is refused by the
    // title's own rule.
    if (!out.bTitle) return Error(strCommand + ": --title TITLE is required", 2);
    if (out.strOut.empty()) return Error(strCommand + ": -o OUT.exe is required", 2);
    if (out.strDir.empty()) return Error(strCommand + ": the folder DIR is missing", 2);
    return 0;
}

}  // namespace kxpack
