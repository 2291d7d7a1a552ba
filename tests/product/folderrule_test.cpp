// The plain-absolute-folder rule: natively (GBK stands for the ANSI code
// page) and under Wine in a Chinese locale (code page 936).
#include <gtest/gtest.h>

#include "folderrule.h"

namespace {

struct FolderCase {
    const KXCHAR* pszFolder;
    FolderRule rule;
};

// clang-format off
const FolderCase kCases[] = {
    {KXT("C:\\"),                                  FOLDER_OK},
    {KXT("C:\\Program Files\\My App"),             FOLDER_OK},
    {KXT("d:\\x\\"),                               FOLDER_OK},
    {KXT("C:/Program Files/My App/"),              FOLDER_OK},
    {KXT("E:\\软件\\工具"),                          FOLDER_OK},
    {KXT("C:\\a.b\\.hidden\\x y"),                 FOLDER_OK},
    {KXT("\\\\server\\share"),                     FOLDER_OK},
    {KXT("\\\\server\\share\\app\\"),              FOLDER_OK},
    // Relative text: it would depend on the working folder.
    {KXT(""),                                      FOLDER_NOT_ABSOLUTE},
    {KXT("app"),                                   FOLDER_NOT_ABSOLUTE},
    {KXT("..\\app"),                               FOLDER_NOT_ABSOLUTE},
    {KXT("."),                                     FOLDER_NOT_ABSOLUTE},
    {KXT("C:app"),                                 FOLDER_NOT_ABSOLUTE},
    {KXT("C:"),                                    FOLDER_NOT_ABSOLUTE},
    {KXT("\\app"),                                 FOLDER_NOT_ABSOLUTE},
    {KXT(" C:\\app"),                              FOLDER_NOT_ABSOLUTE},
    // Device paths: past every rule of the file system's names.
    {KXT("\\\\?\\C:\\x"),                          FOLDER_DEVICE_PATH},
    {KXT("\\\\?\\GLOBALROOT\\Device\\HarddiskVolume1"), FOLDER_DEVICE_PATH},
    {KXT("\\\\.\\PhysicalDrive0"),                 FOLDER_DEVICE_PATH},
    {KXT("//?/C:/x"),                              FOLDER_DEVICE_PATH},
    {KXT("\\/.\\C:\\x"),                           FOLDER_DEVICE_PATH},
    {KXT("\\\\?"),                                 FOLDER_DEVICE_PATH},
    // Steps that lead elsewhere or that Windows changes or cannot hold.
    {KXT("C:\\..\\..\\Windows\\System32"),         FOLDER_BAD_NAME},
    {KXT("C:\\a\\.\\b"),                           FOLDER_BAD_NAME},
    {KXT("C:\\a\\.."),                             FOLDER_BAD_NAME},
    {KXT("C:\\a\\\\b"),                            FOLDER_BAD_NAME},
    {KXT("C:\\\\"),                                FOLDER_BAD_NAME},
    {KXT("C:\\a."),                                FOLDER_BAD_NAME},
    {KXT("C:\\a \\b"),                             FOLDER_BAD_NAME},
    {KXT("C:\\x:stream"),                          FOLDER_BAD_NAME},
    {KXT("C:\\a?b"),                               FOLDER_BAD_NAME},
    {KXT("C:\\a*"),                                FOLDER_BAD_NAME},
    {KXT("C:\\CON\\x"),                            FOLDER_BAD_NAME},
    {KXT("C:\\a\tb"),                              FOLDER_BAD_NAME},
    {KXT("\\\\server"),                            FOLDER_BAD_NAME},
    {KXT("\\\\server\\"),                          FOLDER_BAD_NAME},
    {KXT("\\\\\\share\\x"),                        FOLDER_BAD_NAME},
    {KXT("\\\\server\\..\\x"),                     FOLDER_BAD_NAME},
    // Characters code page 936 lacks: best fit would change them ("ř" to "r").
    {KXT("C:\\P\u0159\u00EDklad"),                 FOLDER_NOT_ANSI},
    {KXT("C:\\\uD55C\uAD6D"),                      FOLDER_NOT_ANSI},
    {KXT("C:\\x\U0001F600"),                       FOLDER_NOT_ANSI},
    {KXT("\\\\server\\share\\\u0159"),             FOLDER_NOT_ANSI},
};
// clang-format on

TEST(FolderRule, TableOfFolders)
{
    for (const FolderCase& c : kCases)
        EXPECT_EQ(c.rule, CheckInstallFolder(KxStringW(c.pszFolder))) << KxStringA(c.pszFolder).GetString();
}

}  // namespace
