#include <gtest/gtest.h>
#include "commandline.h"

namespace {

struct LineCase {
    const KXCHAR* pszLine;
    bool bSilent;
    const char* pszDir;  // expected folder, "" for the default
    CommandLineError nError;
};

// clang-format off
const LineCase kCases[] = {
    // No arguments: the dialog as ever, whatever the program's path looks like.
    {KXT("setup.exe"),                                      false, "", CMDLINE_OK},
    {KXT("\"C:\\My Downloads\\setup.exe\""),                false, "", CMDLINE_OK},
    {KXT("\"C:\\My Downloads\\setup.exe\"   "),             false, "", CMDLINE_OK},
    {KXT("\"C:\\a b\\setup.exe\" /S"),                      true,  "", CMDLINE_OK},
    // Switches in any case; the quoted "/S" of tools that quote everything.
    {KXT("setup.exe /s"),                                   true,  "", CMDLINE_OK},
    {KXT("setup.exe \"/S\""),                               true,  "", CMDLINE_OK},
    {KXT("setup.exe /S /S"),                                true,  "", CMDLINE_OK},
    // /D= raw: the rest of the line, spaces included, trailing spaces dropped.
    {KXT("setup.exe /S /D=C:\\Program Files\\My App"),      true,  "C:\\Program Files\\My App", CMDLINE_OK},
    {KXT("setup.exe /S /d=C:\\Program Files\\My App  "),    true,  "C:\\Program Files\\My App", CMDLINE_OK},
    {KXT("setup.exe /D=D:\\x\\"),                           false, "D:\\x\\", CMDLINE_OK},
    {KXT("setup.exe /D=\\\\server\\share\\app"),            false, "\\\\server\\share\\app", CMDLINE_OK},
    // Text after /D= belongs to the path: "/S" there is no switch, and the
    // folder "C:\a /S" is refused (Windows would cut the step "a " to "a").
    {KXT("setup.exe /D=C:\\a /S"),                          false, "", CMDLINE_RELATIVE_DIR},
    {KXT("setup.exe /D=C:\\a -S"),                          false, "C:\\a -S", CMDLINE_OK},
    // The whole switch quoted.
    {KXT("setup.exe /S \"/D=C:\\Program Files\\My App\""),  true,  "C:\\Program Files\\My App", CMDLINE_OK},
    {KXT("setup.exe \"/d=C:\\x y\"  "),                     false, "C:\\x y", CMDLINE_OK},
    // Refused: relative or empty folders.
    {KXT("setup.exe /S /D=app"),                            true,  "", CMDLINE_RELATIVE_DIR},
    {KXT("setup.exe /S /D=..\\app"),                        true,  "", CMDLINE_RELATIVE_DIR},
    {KXT("setup.exe /S /D=C:app"),                          true,  "", CMDLINE_RELATIVE_DIR},
    {KXT("setup.exe /S /D=\\app"),                          true,  "", CMDLINE_RELATIVE_DIR},
    {KXT("setup.exe /S /D="),                               true,  "", CMDLINE_RELATIVE_DIR},
    {KXT("setup.exe /S /D=   "),                            true,  "", CMDLINE_RELATIVE_DIR},
    {KXT("setup.exe \"/D=\""),                              false, "", CMDLINE_RELATIVE_DIR},
    // Refused: device paths, "." and ".." steps, a character the ANSI code
    // page would turn into another (folderrule.h has the whole rule).
    {KXT("setup.exe /S /D=\\\\?\\C:\\x"),                  true,  "", CMDLINE_RELATIVE_DIR},
    {KXT("setup.exe /S /D=\\\\.\\PhysicalDrive0"),          true,  "", CMDLINE_RELATIVE_DIR},
    {KXT("setup.exe /S /D=\\\\?\\GLOBALROOT\\Device\\X"),    true,  "", CMDLINE_RELATIVE_DIR},
    {KXT("setup.exe /S /D=C:\\..\\..\\Windows\\System32"),   true,  "", CMDLINE_RELATIVE_DIR},
    {KXT("setup.exe /S /D=C:\\a\\.\\b"),                    true,  "", CMDLINE_RELATIVE_DIR},
    {KXT("setup.exe /S \"/D=C:\\P\u0159\u00EDklad\""),         true,  "", CMDLINE_RELATIVE_DIR},
    // Refused: unknown switches, stray text, a broken quoted switch.
    {KXT("setup.exe /X"),                                   false, "", CMDLINE_UNKNOWN},
    {KXT("setup.exe /S /quiet"),                            true,  "", CMDLINE_UNKNOWN},
    {KXT("setup.exe /SILENT"),                              false, "", CMDLINE_UNKNOWN},
    {KXT("setup.exe -S"),                                   false, "", CMDLINE_UNKNOWN},
    {KXT("setup.exe C:\\x"),                                false, "", CMDLINE_UNKNOWN},
    {KXT("setup.exe /S hello"),                             true,  "", CMDLINE_UNKNOWN},
    {KXT("setup.exe /D"),                                   false, "", CMDLINE_UNKNOWN},
    {KXT("setup.exe \"/D=C:\\x\" /S"),                      false, "", CMDLINE_UNKNOWN},
    {KXT("setup.exe \"/D=C:\\x"),                           false, "", CMDLINE_UNCLOSED_QUOTE},
};
// clang-format on

TEST(CommandLine, TableOfLines)
{
    for (const LineCase& c : kCases) {
        SetupCommandLine cmd = ParseSetupCommandLine(c.pszLine);
        KxStringA strLine(c.pszLine);
        EXPECT_EQ(c.nError, cmd.nError) << strLine.GetString();
        if (c.nError != CMDLINE_OK) {
            EXPECT_FALSE(cmd.strOffending.IsEmpty()) << strLine.GetString();
            continue;
        }
        EXPECT_EQ(c.bSilent, cmd.bSilent) << strLine.GetString();
        EXPECT_STREQ(c.pszDir, KxStringA(cmd.strDir.GetString()).GetString()) << strLine.GetString();
    }
}

// The message names what was refused, so that a typing error can be found.
TEST(CommandLine, RefusalNamesTheArgument)
{
    SetupCommandLine cmd = ParseSetupCommandLine(KXT("setup.exe /S /quiet"));
    EXPECT_STREQ("/quiet", KxStringA(cmd.strOffending.GetString()).GetString());
    cmd = ParseSetupCommandLine(KXT("setup.exe /S /D=app dir"));
    EXPECT_STREQ("/D=app dir", KxStringA(cmd.strOffending.GetString()).GetString());
}

TEST(CommandLine, NullLineIsNoArguments)
{
    SetupCommandLine cmd = ParseSetupCommandLine(nullptr);
    EXPECT_EQ(CMDLINE_OK, cmd.nError);
    EXPECT_FALSE(cmd.bSilent);
    EXPECT_TRUE(cmd.strDir.IsEmpty());
}

}  // namespace
