#include <gtest/gtest.h>
#include <string>
#include "installfolder.h"

namespace {

struct DefaultCase {
    const wchar_t* windowsDir;
    int major, minor;
    const wchar_t* expected;
};

TEST(DefaultInstallDir, FollowsTheVersionNumberAndTheWindowsDrive)
{
    const DefaultCase cases[] = {
        {L"C:\\Windows", 6, 0, L"C:\\Program Files (x86)\\QoVelmo\\"},
        {L"C:\\Windows", 6, 1, L"C:\\Program Files (x86)\\QoVelmo\\"},
        {L"C:\\Windows", 6, 2, L"C:\\Program Files (x86)\\QoVelmo\\"},
        {L"C:\\Windows", 6, 3, L"C:\\Program Files (x86)\\QoVelmo\\"},
        {L"C:\\Windows", 6, 4, L"C:\\Program Files\\QoVelmo\\"},
        {L"C:\\Windows", 10, 0, L"C:\\Program Files\\QoVelmo\\"},
        {L"C:\\Windows", 5, 1, L"C:\\Program Files\\QoVelmo\\"},
        {L"C:\\Windows", 0, 0, L"C:\\Program Files\\QoVelmo\\"},
        {L"D:\\WINNT", 6, 1, L"D:\\Program Files (x86)\\QoVelmo\\"},
    };
    for (const DefaultCase& c : cases) {
        wchar_t out[MAX_PATH];
        DefaultInstallDir(c.windowsDir, c.major, c.minor, out);
        EXPECT_STREQ(c.expected, out) << c.major << "." << c.minor;
    }
}

TEST(ComposeChosenFolder, AppendsTheProductFolder)
{
    const wchar_t* cases[][2] = {
        {L"D:\\Data", L"D:\\Data\\QoVelmo\\"},
        {L"D:\\", L"D:\\QoVelmo\\"},
        {L"E:\\软件\\工具\\", L"E:\\软件\\工具\\QoVelmo\\"},
    };
    for (auto& c : cases) {
        wchar_t out[MAX_PATH] = L"unchanged";
        ASSERT_TRUE(ComposeChosenFolder(c[0], out));
        EXPECT_STREQ(c[1], out);
    }
}

// The choice can be up to 259 characters long; with "\" and "QoVelmo\" it
// no longer fits the folder buffer, and must neither overrun it nor be cut.
TEST(ComposeChosenFolder, RefusesAResultThatDoesNotFit)
{
    // "D:\" + n letters + "\" + "QoVelmo\" is n + 12 characters.
    for (size_t n : {247u, 248u, 255u, 256u}) {
        std::wstring chosen = L"D:\\" + std::wstring(n, L'a');
        wchar_t out[MAX_PATH + 16];
        std::wmemset(out, L'#', MAX_PATH + 16);
        out[0] = 0;
        wchar_t(&buffer)[MAX_PATH] = *reinterpret_cast<wchar_t(*)[MAX_PATH]>(out);
        bool fits = n + 12 < MAX_PATH;
        EXPECT_EQ(fits, ComposeChosenFolder(chosen.c_str(), buffer)) << n;
        if (fits)
            EXPECT_EQ(chosen + L"\\QoVelmo\\", std::wstring(out)) << n;
        else
            EXPECT_EQ(L'\0', out[0]) << n;
        for (int i = MAX_PATH; i < MAX_PATH + 16; ++i)
            ASSERT_EQ(L'#', out[i]) << "written past the buffer, n=" << n;
    }
}

}  // namespace
