/*
 * Builds trace lines from a 24-unit local time stamp and a message, and sends them to the debugger
 * output. The wide form formats both in one call; the narrow form writes the stamp, then copies as
 * much of the message as the line has room for.
 */
#include <stdio.h>
#include <string.h>

#include "kxsystem.h"

void BuildTraceLineW(KXCHAR* line, const SYSTEMTIME& t, const KXCHAR* format, va_list args)
{
    // At most 4095 units in a zeroed buffer: a longer message is cut there and
    // still ends with a zero.
    KXCHAR message[KX_TRACE_MESSAGE_MAX] = {};
    _vsnwprintf(message, KX_TRACE_MESSAGE_MAX - 1, format, args);
    _snwprintf(line, KX_TRACE_LINE_MAX, KXT("%04d-%02d-%02d %02d:%02d:%02d:%03d %s"), t.wYear, t.wMonth,
               t.wDay, t.wHour, t.wMinute, t.wSecond, t.wMilliseconds, message);
    // A call that fills every unit writes no terminator, so the last unit is set to zero.
    line[KX_TRACE_LINE_MAX - 1] = 0;
}

void BuildTraceLineA(char* line, const SYSTEMTIME& t, const char* format, va_list args)
{
    char message[KX_TRACE_MESSAGE_MAX] = {};
    _vsnprintf(message, KX_TRACE_MESSAGE_MAX - 1, format, args);
    int stamp = snprintf(line, KX_TRACE_LINE_MAX, "%04d-%02d-%02d %02d:%02d:%02d:%03d ", t.wYear, t.wMonth, t.wDay,
                         t.wHour, t.wMinute, t.wSecond, t.wMilliseconds);
    // With the 24-character stamp, 4126 - 1 - 24 = 4101 characters of room, more than the 4095 a
    // message can hold.
    size_t room = KX_TRACE_LINE_MAX - 1 - static_cast<size_t>(stamp);
    size_t n = strlen(message);
    memcpy(line + stamp, message, n < room ? n : room);
    line[stamp + (n < room ? n : room)] = 0;
}

void TraceW(const KXCHAR* format, ...)
{
    SYSTEMTIME now;
    GetLocalTime(&now);
    KXCHAR line[KX_TRACE_LINE_MAX];
    va_list args;
    va_start(args, format);
    BuildTraceLineW(line, now, format, args);
    va_end(args);
    OutputDebugStringW(line);
}

void TraceA(const char* format, ...)
{
    SYSTEMTIME now;
    GetLocalTime(&now);
    char line[KX_TRACE_LINE_MAX];
    va_list args;
    va_start(args, format);
    BuildTraceLineA(line, now, format, args);
    va_end(args);
    OutputDebugStringA(line);
}
