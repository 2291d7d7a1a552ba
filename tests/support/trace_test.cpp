/*
 * Tests the trace line formatting with the clock fixed to kTime: the wide and narrow builders must
 * give a timestamp, one space, then the formatted message, and must cut the message to 4095 code
 * units. Beyond Windows, a further test calls TraceW and TraceA with the real clock and checks
 * that both lines land on standard error, the wide one as UTF-8.
 */
#include <stdarg.h>

#include <regex>
#include <string>

#include "kxsystem.h"
#include "kxtest.h"

namespace {

const SYSTEMTIME kTime = {2024, 3, 2, 5, 9, 7, 3, 42};  // Tuesday 5 March 2024 09:07:03.042

KxText LineW(const KXCHAR* format, ...)
{
    // There is one buffer per helper, and each call overwrites it; the return copies the text out
    // before any later call.
    static KXCHAR line[KX_TRACE_LINE_MAX];
    va_list args;
    va_start(args, format);
    // The builder takes a va_list, so the helper can pass on its own variable arguments; va_end
    // must follow before returning.
    BuildTraceLineW(line, kTime, format, args);
    va_end(args);
    return KxText(line);
}

std::string LineA(const char* format, ...)
{
    static char line[KX_TRACE_LINE_MAX];
    va_list args;
    va_start(args, format);
    BuildTraceLineA(line, kTime, format, args);
    va_end(args);
    return std::string(line);
}

}  // namespace

TEST(Trace, LineIsTimeStampSpaceMessage)
{
    EXPECT_EQ(KxText(KXT("2024-03-05 09:07:03:042 abc")), LineW(KXT("abc")));
    EXPECT_EQ("2024-03-05 09:07:03:042 abc", LineA("abc"));
    // Windows runtime formats: %s is wide in the wide trace, %S narrow.
    EXPECT_EQ(KxText(KXT("2024-03-05 09:07:03:042 CreateToolhelp32Snapshot failed! error=5\n")),
              LineW(KXT("CreateToolhelp32Snapshot failed! error=%u\n"), 5u));
    // ~0ULL is 2^64-1, so %I64u must print all 20 digits, 18446744073709551615.
    EXPECT_EQ(KxText(KXT("2024-03-05 09:07:03:042 [\u4E2D] [n] -3 18446744073709551615\r\n")),
              LineW(KXT("[%s] [%S] %d %I64u\r\n"), KXT("\u4E2D"), "n", -3, ~0ULL));
    EXPECT_EQ("2024-03-05 09:07:03:042 x=7 y\n", LineA("x=%d %s\n", 7, "y"));
}

TEST(Trace, LongMessagesAreCutAt4095Units)
{
    KxText longW(5000, KXCHAR('w'));
    std::string longA(5000, 'a');
    struct {
        size_t size, kept;
    } cases[] = {{4094, 4094}, {4095, 4095}, {4096, 4095}, {5000, 4095}};
    for (auto& c : cases) {
        KxText w = LineW(KXT("%s"), longW.substr(0, c.size).c_str());
        // The prefix "2024-03-05 09:07:03:042 " is 10+1+12+1 = 24 units, so for example a
        // 5000-unit message gives a line of 24+4095 = 4119.
        ASSERT_EQ(24 + c.kept, w.size());
        EXPECT_EQ(KxText(KXT("2024-03-05 09:07:03:042 ")), w.substr(0, 24));
        EXPECT_EQ(longW.substr(0, c.kept), w.substr(24));
        std::string a = LineA("%s", longA.substr(0, c.size).c_str());
        ASSERT_EQ(24 + c.kept, a.size());
        EXPECT_EQ(longA.substr(0, c.kept), a.substr(24));
    }
}

#ifndef _WIN32
// On Linux the lines go to standard error, unchanged and without a line end.
TEST(Trace, LinesReachStandardError)
{
    ::testing::internal::CaptureStderr();
    TraceW(KXT("wide %s %d|"), KXT("\u4E2D"), 1);
    TraceA("narrow %s|", "x");
    std::string err = ::testing::internal::GetCapturedStderr();
    // The pattern accepts any time, because TraceW and TraceA stamp the current clock, not kTime.
    const std::string stamp = "\\d{4}-\\d\\d-\\d\\d \\d\\d:\\d\\d:\\d\\d:\\d{3} ";
    // U+4E2D must arrive as its UTF-8 bytes E4 B8 AD.
    EXPECT_TRUE(std::regex_match(err, std::regex(stamp + "wide \xE4\xB8\xAD 1\\|" + stamp + "narrow x\\|")))
        << err;
}
#endif
