// System helpers: the process list, the registry writer (Windows), the debug
// trace and the operating system's version numbers.
#pragma once

#include <stdarg.h>

#include "kxlist.h"
#include "kxstring.h"
#include "kxtypes.h"

#ifdef _WIN32
#include <tlhelp32.h>
#endif

typedef KxList<PROCESSENTRY32W, const PROCESSENTRY32W&> KxProcessList;

// Appends one record per running process, in the platform's order (Toolhelp
// on Windows, /proc on Linux). 0, or 60000 when no snapshot can be taken.
int GetProcessList(KxProcessList& list);

#ifdef _WIN32
// Sets the REG_SZ value valueName of HKEY_LOCAL_MACHINE\subKey (created when
// missing) to data; true on success. view: 0 (this program's own view) or
// KEY_WOW64_32KEY / KEY_WOW64_64KEY.
bool WriteRegString(const KXCHAR* subKey, const KXCHAR* data, const KXCHAR* valueName, REGSAM view = 0);
// The same for a REG_DWORD value.
bool WriteRegDword(const KXCHAR* subKey, DWORD data, const KXCHAR* valueName, REGSAM view = 0);
// The REG_SZ value valueName of HKEY_LOCAL_MACHINE\subKey in the view;
// false when the key or value is missing or of another type.
bool ReadRegString(const KXCHAR* subKey, const KXCHAR* valueName, KxStringW& out, REGSAM view = 0);
#endif

// Trace lines: "YYYY-MM-DD hh:mm:ss:mmm " and the formatted message (cut at
// 4095 units), no line end added. They go to the debugger output on Windows,
// to standard error on Linux. Formats follow the Windows runtime: in TraceW,
// %s is wide text.
void TraceW(const KXCHAR* format, ...);
void TraceA(const char* format, ...);

enum {
    KX_TRACE_MESSAGE_MAX = 4096,  // message buffer, terminator included
    KX_TRACE_LINE_MAX = 4126,     // 24-unit time stamp, message, terminator
};
// Builds the trace line for the given time; what TraceW and TraceA send.
void BuildTraceLineW(KXCHAR* line, const SYSTEMTIME& time, const KXCHAR* format, va_list args);
void BuildTraceLineA(char* line, const SYSTEMTIME& time, const char* format, va_list args);

// Filled at program start from RtlGetNtVersionNumbers (build without its flag
// bits); 0 where that call does not exist.
extern DWORD g_nOsMajor;
extern DWORD g_nOsMinor;
extern DWORD g_nOsBuild;
