/*
 * Tests how the default install folder is chosen from the Windows folder's drive and the version
 * number. It also tests that a folder the user chose gets the product folder appended, but only
 * while the result still fits MAX_PATH. Each case compares by converting the result with Text.
 */
#include <gtest/gtest.h>
#include "installfolder.h"
#include "kxtest.h"

namespace {

struct DefaultCase {
    const KXCHAR* windowsDir;
    int major, minor;
    const KXCHAR* expected;
};

TEST(DefaultInstallDir, FollowsTheVersionNumberAndTheWindowsDrive)
{
    // Versions 6.0 through 6.3 get "Program Files (x86)". Version 6.4 and above, and anything
    // below 6, get plain "Program Files". The drive letter follows the Windows folder, as the D:
    // case shows.
    const DefaultCase cases[] = {
        {KXT("C:\\Windows"), 6, 0, KXT("C:\\Program Files (x86)\\QoVelmo\\")},
        {KXT("C:\\Windows"), 6, 1, KXT("C:\\Program Files (x86)\\QoVelmo\\")},
        {KXT("C:\\Windows"), 6, 2, KXT("C:\\Program Files (x86)\\QoVelmo\\")},
        {KXT("C:\\Windows"), 6, 3, KXT("C:\\Program Files (x86)\\QoVelmo\\")},
        {KXT("C:\\Windows"), 6, 4, KXT("C:\\Program Files\\QoVelmo\\")},
        {KXT("C:\\Windows"), 10, 0, KXT("C:\\Program Files\\QoVelmo\\")},
        {KXT("C:\\Windows"), 5, 1, KXT("C:\\Program Files\\QoVelmo\\")},
        {KXT("C:\\Windows"), 0, 0, KXT("C:\\Program Files\\QoVelmo\\")},
        {KXT("D:\\WINNT"), 6, 1, KXT("D:\\Program Files (x86)\\QoVelmo\\")},
    };
    for (const DefaultCase& c : cases)
        EXPECT_EQ(KxText(c.expected), Text(DefaultInstallDir(c.windowsDir, c.major, c.minor)))
            << c.major << "." << c.minor;
}

TEST(ComposeChosenFolder, AppendsTheProductFolder)
{
    const KXCHAR* cases[][2] = {
        {KXT("D:\\Data"), KXT("D:\\Data\\QoVelmo\\")},
        {KXT("D:\\"), KXT("D:\\QoVelmo\\")},
        {KXT("E:\\软件\\工具\\"), KXT("E:\\软件\\工具\\QoVelmo\\")},
    };
    for (auto& c : cases) {
        // The folder starts with a sentinel value, so the test can see that a successful call
        // replaces it.
        KxStringW folder(KXT("unchanged"));
        ASSERT_TRUE(ComposeChosenFolder(c[0], folder));
        EXPECT_EQ(KxText(c[1]), Text(folder));
    }
}

// The choice can be up to 259 characters long; with "\" and "QoVelmo\" it
// may no longer be a usable path, and must then be refused, not cut.
TEST(ComposeChosenFolder, RefusesAResultThatDoesNotFitAPath)
{
    // "D:\" + n letters + "\" + "QoVelmo\" is n + 12 characters.
    for (int n : {247, 248, 255, 256}) {
        KxText chosen = KXT("D:\\") + KxText(n, KXCHAR('a'));
        KxStringW folder(KXT("unchanged"));
        // Worked: n = 247 gives 259, which is below MAX_PATH (260), so it fits; n = 248 gives 260
        // and is refused.
        bool fits = n + 12 < MAX_PATH;
        EXPECT_EQ(fits, ComposeChosenFolder(chosen.c_str(), folder)) << n;
        // On refusal the sentinel must still be there, which proves the folder was left untouched
        // rather than truncated.
        EXPECT_EQ(fits ? chosen + KXT("\\QoVelmo\\") : KxText(KXT("unchanged")), Text(folder)) << n;
    }
}

}  // namespace
