#include <gtest/gtest.h>
#include "commandline.h"

namespace {

const CommandLineProgram I = CMDLINE_INSTALLER;
const CommandLineProgram U = CMDLINE_UNINSTALLER;

struct LineCase {
    CommandLineProgram program;
    const KXCHAR* pszSelf;  // the module path the program gives
    const KXCHAR* pszLine;
    bool bSilent;           // for a refused line: whether no window may show
    const char* pszDir;     // the installer's folder, or the uninstaller's copy's "HANDLE|PATH"; "" for none
    CommandLineError nError;
};

// clang-format off
const LineCase kCases[] = {
    // No arguments: the dialog as ever, whatever the program's path looks like.
    {I, nullptr, KXT("setup.exe"), false, "", CMDLINE_OK},
    {I, nullptr, KXT("\"C:\\My Downloads\\setup.exe\""), false, "", CMDLINE_OK},
    {I, nullptr, KXT("\"C:\\My Downloads\\setup.exe\"   "), false, "", CMDLINE_OK},
    {I, nullptr, KXT("\"C:\\a b\\setup.exe\" /S"), true, "", CMDLINE_OK},
    // Switches in any case; the quoted "/S" of tools that quote everything.
    {I, nullptr, KXT("setup.exe /s"), true, "", CMDLINE_OK},
    {I, nullptr, KXT("setup.exe \"/S\""), true, "", CMDLINE_OK},
    {I, nullptr, KXT("setup.exe /S /S"), true, "", CMDLINE_OK},
    // /D= raw: the rest of the line, spaces included, trailing spaces dropped.
    {I, nullptr, KXT("setup.exe /S /D=C:\\Program Files\\My App"), true, "C:\\Program Files\\My App", CMDLINE_OK},
    {I, nullptr, KXT("setup.exe /S /d=C:\\Program Files\\My App  "), true, "C:\\Program Files\\My App", CMDLINE_OK},
    {I, nullptr, KXT("setup.exe /D=D:\\x\\"), false, "D:\\x\\", CMDLINE_OK},
    {I, nullptr, KXT("setup.exe /D=\\\\server\\share\\app"), false, "\\\\server\\share\\app", CMDLINE_OK},
    // Text after /D= belongs to the path: "-S" there is no switch; "/S" there
    // makes the folder "C:\a /S", refused (Windows would cut the step "a " to "a").
    {I, nullptr, KXT("setup.exe /D=C:\\a -S"), false, "C:\\a -S", CMDLINE_OK},
    {I, nullptr, KXT("setup.exe /D=C:\\a /S"), true, "", CMDLINE_RELATIVE_DIR},
    // The whole switch quoted.
    {I, nullptr, KXT("setup.exe /S \"/D=C:\\Program Files\\My App\""), true, "C:\\Program Files\\My App", CMDLINE_OK},
    {I, nullptr, KXT("setup.exe \"/d=C:\\x y\"  "), false, "C:\\x y", CMDLINE_OK},
    // Refused: relative or empty folders.
    {I, nullptr, KXT("setup.exe /S /D=app"), true, "", CMDLINE_RELATIVE_DIR},
    {I, nullptr, KXT("setup.exe /S /D=..\\app"), true, "", CMDLINE_RELATIVE_DIR},
    {I, nullptr, KXT("setup.exe /S /D=C:app"), true, "", CMDLINE_RELATIVE_DIR},
    {I, nullptr, KXT("setup.exe /S /D=\\app"), true, "", CMDLINE_RELATIVE_DIR},
    {I, nullptr, KXT("setup.exe /S /D="), true, "", CMDLINE_RELATIVE_DIR},
    {I, nullptr, KXT("setup.exe /S /D=   "), true, "", CMDLINE_RELATIVE_DIR},
    {I, nullptr, KXT("setup.exe \"/D=\""), false, "", CMDLINE_RELATIVE_DIR},
    // Refused: device paths, "." and ".." steps, a character the ANSI code
    // page would turn into another (folderrule.h has the whole rule).
    {I, nullptr, KXT("setup.exe /S /D=\\\\?\\C:\\x"), true, "", CMDLINE_RELATIVE_DIR},
    {I, nullptr, KXT("setup.exe /S /D=\\\\.\\PhysicalDrive0"), true, "", CMDLINE_RELATIVE_DIR},
    {I, nullptr, KXT("setup.exe /S /D=\\\\?\\GLOBALROOT\\Device\\X"), true, "", CMDLINE_RELATIVE_DIR},
    {I, nullptr, KXT("setup.exe /S /D=C:\\..\\..\\Windows\\System32"), true, "", CMDLINE_RELATIVE_DIR},
    {I, nullptr, KXT("setup.exe /S /D=C:\\a\\.\\b"), true, "", CMDLINE_RELATIVE_DIR},
    {I, nullptr, KXT("setup.exe /S \"/D=C:\\P\u0159\u00EDklad\""), true, "", CMDLINE_RELATIVE_DIR},
    // Refused: unknown switches, stray text, a broken quoted switch.
    {I, nullptr, KXT("setup.exe /X"), false, "", CMDLINE_UNKNOWN},
    {I, nullptr, KXT("setup.exe /S /quiet"), true, "", CMDLINE_UNKNOWN},
    {I, nullptr, KXT("setup.exe /SILENT"), false, "", CMDLINE_UNKNOWN},
    {I, nullptr, KXT("setup.exe -S"), false, "", CMDLINE_UNKNOWN},
    {I, nullptr, KXT("setup.exe C:\\x"), false, "", CMDLINE_UNKNOWN},
    {I, nullptr, KXT("setup.exe /S hello"), true, "", CMDLINE_UNKNOWN},
    {I, nullptr, KXT("setup.exe /D"), false, "", CMDLINE_UNKNOWN},
    {I, nullptr, KXT("setup.exe \"/D=C:\\x\" /S"), true, "", CMDLINE_UNKNOWN},
    {I, nullptr, KXT("setup.exe \"/D=C:\\x"), false, "", CMDLINE_UNCLOSED_QUOTE},
    // The program's path unquoted with spaces, as an unquoted UninstallString
    // starts it: skipped whole when it is the module's path, in any case.
    {I, KXT("C:\\My Downloads\\setup.exe"), KXT("C:\\My Downloads\\setup.exe /S"), true, "", CMDLINE_OK},
    {I, KXT("C:\\My Downloads\\setup.exe"), KXT("c:\\my downloads\\SETUP.EXE"), false, "", CMDLINE_OK},
    {I, KXT("C:\\My Downloads\\setup.exe"), KXT("C:\\My Downloads\\setup.exe /D=C:\\x y"), false, "C:\\x y", CMDLINE_OK},
    {U, KXT("C:\\Program Files\\示例 产品\\Uninstall.exe"), KXT("C:\\Program Files\\示例 产品\\Uninstall.exe /S"), true, "", CMDLINE_OK},
    {U, KXT("C:\\Program Files\\示例 产品\\Uninstall.exe"), KXT("C:\\PROGRAM FILES\\示例 产品\\uninstall.exe"), false, "", CMDLINE_OK},
    // Without the module's path there, the name ends at the first blank.
    {U, KXT("C:\\Other\\Uninstall.exe"), KXT("C:\\Program Files\\P\\Uninstall.exe /S"), true, "", CMDLINE_UNKNOWN},
    {U, KXT("C:\\P\\Uninstall.exe"), KXT("C:\\P\\Uninstall.exe.bak /S"), true, "", CMDLINE_OK},
    {U, nullptr, KXT("Uninstall.exe"), false, "", CMDLINE_OK},
    {U, nullptr, KXT("\"C:\\Program Files\\P\\Uninstall.exe\" /S"), true, "", CMDLINE_OK},
    {U, nullptr, KXT("Uninstall.exe /s"), true, "", CMDLINE_OK},
    {U, nullptr, KXT("Uninstall.exe \"/S\""), true, "", CMDLINE_OK},
    // The uninstaller's copy: the handle to wait for and the file to delete.
    {U, nullptr, KXT("\"C:\\T\\kxuninstall-7.exe\" /kxfinish 1234 \"C:\\Program Files\\P\\Uninstall.exe\""), false,
        "1234|C:\\Program Files\\P\\Uninstall.exe", CMDLINE_OK},
    {U, nullptr, KXT("kxuninstall-7.exe /KXFINISH 8 C:\\P\\Uninstall.exe"), false, "8|C:\\P\\Uninstall.exe", CMDLINE_OK},
    {U, nullptr, KXT("kxuninstall-7.exe /kxfinish 8"), false, "", CMDLINE_MISSING_VALUE},
    {U, nullptr, KXT("kxuninstall-7.exe /kxfinish"), false, "", CMDLINE_MISSING_VALUE},
    {U, nullptr, KXT("kxuninstall-7.exe /kxfinish x8 C:\\P\\Uninstall.exe"), false, "", CMDLINE_UNKNOWN},
    {U, nullptr, KXT("kxuninstall-7.exe /kxfinish 8 \"C:\\P\\Uninstall.exe"), false, "", CMDLINE_UNCLOSED_QUOTE},
    // Each program takes its own switches only.
    {U, nullptr, KXT("Uninstall.exe /D=C:\\x"), false, "", CMDLINE_UNKNOWN},
    {I, nullptr, KXT("setup.exe /kxfinish 8 C:\\P\\Uninstall.exe"), false, "", CMDLINE_UNKNOWN},
    // Refused: anything else; a "/S" anywhere keeps every window away.
    {U, nullptr, KXT("Uninstall.exe /X"), false, "", CMDLINE_UNKNOWN},
    {U, nullptr, KXT("Uninstall.exe /X /S"), true, "", CMDLINE_UNKNOWN},
    {I, nullptr, KXT("setup.exe /X /s"), true, "", CMDLINE_UNKNOWN},
    {U, nullptr, KXT("Uninstall.exe /SILENT"), false, "", CMDLINE_UNKNOWN},
};
// clang-format on

TEST(CommandLine, TableOfLines)
{
    for (const LineCase& c : kCases) {
        CommandLine cmd = ParseCommandLine(c.pszLine, c.program, c.pszSelf);
        KxStringA strLine(c.pszLine);
        EXPECT_EQ(c.nError, cmd.nError) << strLine.GetString();
        EXPECT_EQ(c.bSilent, cmd.bSilent) << strLine.GetString();
        if (c.nError != CMDLINE_OK) {
            EXPECT_FALSE(cmd.strOffending.IsEmpty()) << strLine.GetString();
            continue;
        }
        KxStringW strValues = cmd.strDir;
        if (cmd.bFinishRemoval) {
            strValues = cmd.strWaitHandle;
            strValues += KXT("|");
            strValues += cmd.strUninstaller;
        }
        EXPECT_STREQ(c.pszDir, KxStringA(strValues.GetString()).GetString()) << strLine.GetString();
    }
}

// The administrator's switches: /LOG= in both programs, its path bare, quoted
// or in a quoted switch, anywhere before /D=; /ALLOWDOWNGRADE in the installer.
TEST(CommandLine, LogAndDowngradeSwitches)
{
    const struct {
        CommandLineProgram program;
        const KXCHAR* pszLine;
        const char* pszLog;
        bool bAllowDowngrade;
        const char* pszDir;
        CommandLineError nError;
    } cases[] = {
        {I, KXT("setup.exe /S /LOG=C:\\logs\\a.txt"), "C:\\logs\\a.txt", false, "", CMDLINE_OK},
        {I, KXT("setup.exe /S /log=\"C:\\my logs\\a.txt\" /D=C:\\x y"), "C:\\my logs\\a.txt", false, "C:\\x y", CMDLINE_OK},
        {I, KXT("setup.exe \"/LOG=C:\\my logs\\a.txt\" /S"), "C:\\my logs\\a.txt", false, "", CMDLINE_OK},
        {I, KXT("setup.exe /LOG=\\\\server\\share\\a.txt"), "\\\\server\\share\\a.txt", false, "", CMDLINE_OK},
        {U, KXT("Uninstall.exe /S /LOG=C:\\logs\\u.txt"), "C:\\logs\\u.txt", false, "", CMDLINE_OK},
        {I, KXT("setup.exe /S /ALLOWDOWNGRADE"), "", true, "", CMDLINE_OK},
        {I, KXT("setup.exe /allowDowngrade /S \"/D=C:\\x\""), "", true, "C:\\x", CMDLINE_OK},
        {I, KXT("setup.exe \"/ALLOWDOWNGRADE\""), "", true, "", CMDLINE_OK},
        // After /D= it is part of the folder, which then is no plain folder.
        {I, KXT("setup.exe /D=C:\\x /LOG=C:\\a.txt"), "", false, "", CMDLINE_RELATIVE_DIR},
        // Refused: a relative or empty path, an open quote, the other program's switch.
        {I, KXT("setup.exe /S /LOG=a.txt"), "", false, "", CMDLINE_RELATIVE_LOG},
        {I, KXT("setup.exe /S /LOG="), "", false, "", CMDLINE_RELATIVE_LOG},
        {U, KXT("Uninstall.exe /S /LOG=\"\""), "", false, "", CMDLINE_RELATIVE_LOG},
        {I, KXT("setup.exe /S /LOG=\"C:\\a b.txt"), "", false, "", CMDLINE_UNCLOSED_QUOTE},
        {U, KXT("Uninstall.exe /S /ALLOWDOWNGRADE"), "", false, "", CMDLINE_UNKNOWN},
        {I, KXT("setup.exe /S /ALLOWDOWNGRADES"), "", false, "", CMDLINE_UNKNOWN},
        {I, KXT("setup.exe /S /LOG"), "", false, "", CMDLINE_UNKNOWN},
    };
    for (const auto& c : cases) {
        CommandLine cmd = ParseCommandLine(c.pszLine, c.program, nullptr);
        KxStringA strLine(c.pszLine);
        EXPECT_EQ(c.nError, cmd.nError) << strLine.GetString();
        if (c.nError != CMDLINE_OK) continue;
        EXPECT_STREQ(c.pszLog, KxStringA(cmd.strLog.GetString()).GetString()) << strLine.GetString();
        EXPECT_EQ(c.bAllowDowngrade, cmd.bAllowDowngrade) << strLine.GetString();
        EXPECT_STREQ(c.pszDir, KxStringA(cmd.strDir.GetString()).GetString()) << strLine.GetString();
    }
}

// The message names what was refused, so that a typing error can be found.
TEST(CommandLine, RefusalNamesTheArgument)
{
    CommandLine cmd = ParseCommandLine(KXT("setup.exe /S /quiet"), CMDLINE_INSTALLER, nullptr);
    EXPECT_STREQ("/quiet", KxStringA(cmd.strOffending.GetString()).GetString());
    cmd = ParseCommandLine(KXT("setup.exe /S /D=app dir"), CMDLINE_INSTALLER, nullptr);
    EXPECT_STREQ("/D=app dir", KxStringA(cmd.strOffending.GetString()).GetString());
}

TEST(CommandLine, NullLineIsNoArguments)
{
    CommandLine cmd = ParseCommandLine(nullptr, CMDLINE_INSTALLER, nullptr);
    EXPECT_EQ(CMDLINE_OK, cmd.nError);
    EXPECT_FALSE(cmd.bSilent);
    EXPECT_TRUE(cmd.strDir.IsEmpty());
}

}  // namespace
