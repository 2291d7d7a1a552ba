// The Win32 subset that the portable code calls, for Linux.
//
// Only what the support library and the engine use is here, with the Win32
// meaning of each call (return values, GetLastError codes). Included from
// kxtypes.h, never directly.
//
// Choices made where Linux has no counterpart:
// - Handles are pointers to small objects of this layer (a file keeps its file
//   descriptor, a thread its pthread and start gate, an event its flag), so
//   that CloseHandle serves all of them as on Windows.
// - Paths are UTF-16 with "\" as the folder separator, as on Windows: every
//   file call here turns "\" into "/" and the text into UTF-8 before it reaches
//   the system. "\tmp\x\" is the folder /tmp/x/; relative paths stay relative.
// - The ANSI code page (CP_ACP) is GBK, code page 936, converted with iconv.
// - Share modes have no POSIX counterpart and are accepted but not enforced;
//   access and disposition map onto open(2); of the attributes only
//   FILE_ATTRIBUTE_READONLY has an effect (a created file gets mode 0444).
// - Debugger output (OutputDebugString) goes to standard error, UTF-8.
// - There is no ntdll: LoadLibraryW fails, so the version numbers stay 0.
#pragma once

#include <stdarg.h>
#include <stddef.h>
#include <stdint.h>

#include <string>

typedef uint8_t BYTE;
typedef uint16_t WORD;
typedef uint32_t DWORD;
typedef int32_t LONG;  // 32 bits as on Windows, unlike long on Linux
typedef uint32_t ULONG;
typedef int INT;
typedef unsigned int UINT;
typedef int BOOL;
typedef int64_t LONGLONG;
typedef uint64_t ULONGLONG;
typedef uintptr_t ULONG_PTR;
typedef char16_t WCHAR;
typedef WCHAR* LPWSTR;
typedef const WCHAR* LPCWSTR;
typedef char* LPSTR;
typedef const char* LPCSTR;
typedef void* LPVOID;
typedef const void* LPCVOID;
typedef DWORD* LPDWORD;
typedef LONG* PLONG;
typedef void* HANDLE;
typedef void* HMODULE;
typedef void (*FARPROC)();

#ifndef TRUE
#define TRUE  1
#define FALSE 0
#endif
#define WINAPI
#define __stdcall
#define MAX_PATH             260
#define INVALID_HANDLE_VALUE ((HANDLE)(intptr_t)-1)

// Error codes (GetLastError), errno mapped onto them.
#define ERROR_SUCCESS                0
#define ERROR_FILE_NOT_FOUND         2
#define ERROR_PATH_NOT_FOUND         3
#define ERROR_TOO_MANY_OPEN_FILES    4
#define ERROR_ACCESS_DENIED          5
#define ERROR_INVALID_HANDLE         6
#define ERROR_NOT_ENOUGH_MEMORY      8
#define ERROR_NO_MORE_FILES          18
#define ERROR_WRITE_PROTECT          19
#define ERROR_GEN_FAILURE            31
#define ERROR_SHARING_VIOLATION      32
#define ERROR_FILE_EXISTS            80
#define ERROR_INVALID_PARAMETER      87
#define ERROR_DISK_FULL              112
#define ERROR_INSUFFICIENT_BUFFER    122
#define ERROR_NOT_SUPPORTED          50
#define ERROR_MOD_NOT_FOUND          126
#define ERROR_NEGATIVE_SEEK          131
#define ERROR_ALREADY_EXISTS         183
#define ERROR_DIR_NOT_EMPTY          145
#define ERROR_FILENAME_EXCED_RANGE   206
#define ERROR_NO_UNICODE_TRANSLATION 1113

DWORD GetLastError();
void SetLastError(DWORD code);

// Files ------------------------------------------------------------------
#define GENERIC_READ  0x80000000u
#define GENERIC_WRITE 0x40000000u
// Share modes: accepted, not enforced (POSIX has no mandatory sharing).
#define FILE_SHARE_READ          0x00000001u
#define FILE_SHARE_WRITE         0x00000002u
#define CREATE_NEW               1
#define CREATE_ALWAYS            2
#define OPEN_EXISTING            3
#define OPEN_ALWAYS              4
#define TRUNCATE_EXISTING        5
#define FILE_ATTRIBUTE_READONLY  0x00000001u
#define FILE_ATTRIBUTE_HIDDEN    0x00000002u
#define FILE_ATTRIBUTE_DIRECTORY 0x00000010u
#define FILE_ATTRIBUTE_ARCHIVE   0x00000020u
#define FILE_ATTRIBUTE_NORMAL    0x00000080u
#define INVALID_FILE_ATTRIBUTES  ((DWORD)-1)
#define INVALID_FILE_SIZE        ((DWORD)0xFFFFFFFF)
#define INVALID_SET_FILE_POINTER ((DWORD)-1)
#define FILE_BEGIN               0
#define FILE_CURRENT             1
#define FILE_END                 2

typedef struct _SECURITY_ATTRIBUTES {
    DWORD nLength;
    LPVOID lpSecurityDescriptor;
    BOOL bInheritHandle;
} SECURITY_ATTRIBUTES, *LPSECURITY_ATTRIBUTES;

// Asynchronous I/O is not supported; the parameter exists for the signatures.
typedef struct _OVERLAPPED OVERLAPPED, *LPOVERLAPPED;

HANDLE CreateFileW(LPCWSTR path, DWORD access, DWORD share, LPSECURITY_ATTRIBUTES sa,
                   DWORD disposition, DWORD attributes, HANDLE hTemplate);
BOOL ReadFile(HANDLE h, LPVOID buffer, DWORD toRead, LPDWORD read, LPOVERLAPPED ov);
BOOL WriteFile(HANDLE h, LPCVOID buffer, DWORD toWrite, LPDWORD written, LPOVERLAPPED ov);
DWORD SetFilePointer(HANDLE h, LONG distance, PLONG distanceHigh, DWORD method);
DWORD GetFileSize(HANDLE h, LPDWORD sizeHigh);
BOOL CloseHandle(HANDLE h);
DWORD GetFileAttributesW(LPCWSTR path);
BOOL CreateDirectoryW(LPCWSTR path, LPSECURITY_ATTRIBUTES sa);
BOOL DeleteFileW(LPCWSTR path);
BOOL RemoveDirectoryW(LPCWSTR path);
// Without MOVEFILE_REPLACE_EXISTING an existing target fails, as on Windows;
// MOVEFILE_DELAY_UNTIL_REBOOT has no POSIX counterpart and fails.
#define MOVEFILE_REPLACE_EXISTING   0x00000001u
#define MOVEFILE_DELAY_UNTIL_REBOOT 0x00000004u
BOOL MoveFileExW(LPCWSTR from, LPCWSTR to, DWORD flags);
// Only the running program (module NULL): /proc/self/exe, "/" shown as "\".
DWORD GetModuleFileNameW(HMODULE module, LPWSTR buffer, DWORD size);
// Linux only, for code that works on descriptors itself (product/safefile):
// a file descriptor as a file HANDLE, which CloseHandle closes, and the Win32
// error code of an errno value set for GetLastError.
HANDLE KxFileHandleOf(int fd);
void KxSetLastErrno(int err);
// A path as the system wants it: UTF-8, "\\" turned into "/".
std::string KxSystemPath(LPCWSTR path);

// Text -------------------------------------------------------------------
#define CP_ACP 0  // GBK (code page 936); a character GBK lacks becomes "?"
#define WC_NO_BEST_FIT_CHARS 0x00000400u  // accepted; iconv has no best fit anyway
int MultiByteToWideChar(UINT codePage, DWORD flags, LPCSTR src, int srcLen, LPWSTR dst,
                        int dstLen);
int WideCharToMultiByte(UINT codePage, DWORD flags, LPCWSTR src, int srcLen, LPSTR dst,
                        int dstLen, LPCSTR defaultChar, BOOL* usedDefault);
// Lower-cases in place up to the terminator (towlower on each BMP unit).
LPWSTR CharLowerW(LPWSTR text);
LPWSTR CharNextW(LPCWSTR p);
// Formatted print into UTF-16 with the Windows runtime's meaning of the
// conversions: %s and %c take wide text, %S, %hs and %hc narrow, %I64 and %ll
// 64-bit integers. Writes at most count units; a terminator only if it fits.
// Returns the units written, or -1 when the output was cut.
int _vsnwprintf(WCHAR* buffer, size_t count, const WCHAR* format, va_list args);
int _snwprintf(WCHAR* buffer, size_t count, const WCHAR* format, ...);
int _vsnprintf(char* buffer, size_t count, const char* format, va_list args);
void OutputDebugStringW(LPCWSTR text);
void OutputDebugStringA(LPCSTR text);

// Time -------------------------------------------------------------------
typedef struct _SYSTEMTIME {
    WORD wYear;
    WORD wMonth;
    WORD wDayOfWeek;
    WORD wDay;
    WORD wHour;
    WORD wMinute;
    WORD wSecond;
    WORD wMilliseconds;
} SYSTEMTIME, *LPSYSTEMTIME;

void GetLocalTime(LPSYSTEMTIME st);
void Sleep(DWORD milliseconds);

// Threads and synchronisation ---------------------------------------------
#define CREATE_SUSPENDED 0x00000004u
#define INFINITE         0xFFFFFFFFu
#define WAIT_OBJECT_0    0x00000000u
#define WAIT_TIMEOUT     0x00000102u
#define WAIT_FAILED      0xFFFFFFFFu

// A recursive pthread mutex; the spin count is ignored.
typedef struct _CRITICAL_SECTION {
    void* impl;
} CRITICAL_SECTION, *LPCRITICAL_SECTION;

BOOL InitializeCriticalSectionAndSpinCount(LPCRITICAL_SECTION cs, DWORD spinCount);
void EnterCriticalSection(LPCRITICAL_SECTION cs);
void LeaveCriticalSection(LPCRITICAL_SECTION cs);
void DeleteCriticalSection(LPCRITICAL_SECTION cs);

LONG InterlockedIncrement(volatile LONG* value);
LONG InterlockedDecrement(volatile LONG* value);

// A POSIX thread that, when created suspended, waits for ResumeThread before
// it enters the start routine. Threads are detached: nothing joins them, and
// the handle is only a reference to the thread.
uintptr_t _beginthreadex(void* security, unsigned stackSize,
                         unsigned(__stdcall* start)(void*), void* arg, unsigned flags,
                         unsigned* threadId);
DWORD ResumeThread(HANDLE thread);
DWORD GetCurrentThreadId();  // the kernel's thread id (gettid)
// Manual- or auto-reset event; WaitForSingleObject works on events and on
// thread handles (until the thread has ended).
HANDLE CreateEventW(LPSECURITY_ATTRIBUTES sa, BOOL manualReset, BOOL initialState,
                    LPCWSTR name);
BOOL SetEvent(HANDLE event);
DWORD WaitForSingleObject(HANDLE h, DWORD milliseconds);

// Processes --------------------------------------------------------------
#define TH32CS_SNAPPROCESS 0x00000002u

typedef struct tagPROCESSENTRY32W {
    DWORD dwSize;
    DWORD cntUsage;
    DWORD th32ProcessID;
    ULONG_PTR th32DefaultHeapID;
    DWORD th32ModuleID;
    DWORD cntThreads;
    DWORD th32ParentProcessID;
    LONG pcPriClassBase;
    DWORD dwFlags;
    WCHAR szExeFile[MAX_PATH];  // executable file name without folder
} PROCESSENTRY32W;

// Taken from /proc: one record per process, file name from /proc/PID/exe
// (the process name from /proc/PID/stat when the link cannot be read).
HANDLE CreateToolhelp32Snapshot(DWORD flags, DWORD processId);
BOOL Process32FirstW(HANDLE snapshot, PROCESSENTRY32W* entry);
BOOL Process32NextW(HANDLE snapshot, PROCESSENTRY32W* entry);

// Modules: none can be loaded (there is no ntdll here).
HMODULE LoadLibraryW(LPCWSTR name);
FARPROC GetProcAddress(HMODULE module, LPCSTR name);
BOOL FreeLibrary(HMODULE module);
