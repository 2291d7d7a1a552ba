// The process snapshot and the module calls of the Linux Win32 subset.
#include <dirent.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "kxposix_internal.h"

namespace {

// The processes captured when the snapshot was taken, plus the index of the entry Process32NextW
// returns next.
struct SnapshotObject : KxHandleObject {
    std::vector<PROCESSENTRY32W> entries;
    size_t next = 0;
};

// The executable's file name without folder; the kernel's process name when
// the link is not readable (another user's process, a kernel thread).
std::string ExeName(const std::string& pid)
{
    char target[4096];
    ssize_t n = readlink(("/proc/" + pid + "/exe").c_str(), target, sizeof target - 1);
    if (n > 0) {
        std::string path(target, static_cast<size_t>(n));
        const char deleted[] = " (deleted)";
        // A running program whose file was removed has a link ending in " (deleted)". The suffix
        // is cut so only the name remains.
        if (path.size() > sizeof deleted - 1 && path.compare(path.size() - (sizeof deleted - 1), std::string::npos, deleted) == 0)
            path.resize(path.size() - (sizeof deleted - 1));
        // When there is no slash, rfind gives npos, and npos + 1 wraps to 0, so the whole path is
        // kept.
        return path.substr(path.rfind('/') + 1);
    }
    FILE* f = fopen(("/proc/" + pid + "/comm").c_str(), "r");
    if (!f) return std::string();
    char comm[64] = {0};
    if (!fgets(comm, sizeof comm, f)) comm[0] = 0;
    fclose(f);
    std::string name(comm);
    // The comm file ends with a newline, which is removed here.
    if (!name.empty() && name.back() == '\n') name.pop_back();
    return name;
}

DWORD ParentOf(const std::string& pid)
{
    FILE* f = fopen(("/proc/" + pid + "/stat").c_str(), "r");
    if (!f) return 0;
    char line[1024] = {0};
    size_t n = fread(line, 1, sizeof line - 1, f);
    fclose(f);
    line[n] = 0;
    // "pid (comm) state ppid ...": comm may hold spaces and parentheses.
    const char* close = strrchr(line, ')');
    unsigned ppid = 0;
    // After the last ')' come the one-letter state, skipped by %*c, and then the parent id. An
    // unreadable file gives 0.
    if (close) sscanf(close + 1, " %*c %u", &ppid);
    return ppid;
}

}  // namespace

// Only TH32CS_SNAPPROCESS is accepted. The whole list is built here from the numeric entries of
// /proc.
HANDLE CreateToolhelp32Snapshot(DWORD flags, DWORD)
{
    DIR* dir = (flags & TH32CS_SNAPPROCESS) ? opendir("/proc") : nullptr;
    if (!dir) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return INVALID_HANDLE_VALUE;
    }
    auto* snapshot = new SnapshotObject;
    while (dirent* d = readdir(dir)) {
        // Names made of anything other than digits, such as self, are not processes.
        if (strspn(d->d_name, "0123456789") != strlen(d->d_name)) continue;
        std::string pid = d->d_name;
        std::string name = ExeName(pid);
        if (name.empty()) continue;  // ended meanwhile
        PROCESSENTRY32W entry = {};
        entry.dwSize = sizeof entry;
        entry.th32ProcessID = static_cast<DWORD>(strtoul(d->d_name, nullptr, 10));
        entry.th32ParentProcessID = ParentOf(pid);
        std::u16string wide = KxUtf8ToUtf16(name.data(), name.size());
        // Names are cut to MAX_PATH - 1 units, and the zeroed entry supplies the terminator.
        wide.copy(entry.szExeFile, wide.size() < MAX_PATH ? wide.size() : MAX_PATH - 1);
        snapshot->entries.push_back(entry);
    }
    closedir(dir);
    return static_cast<KxHandleObject*>(snapshot);
}

static BOOL NextProcess(HANDLE h, PROCESSENTRY32W* entry, bool first)
{
    SnapshotObject* snapshot = KxHandleAs<SnapshotObject>(h);
    // As on Windows, the caller must set dwSize to at least the size of the structure.
    if (!snapshot || !entry || entry->dwSize < sizeof *entry) {
        SetLastError(snapshot ? ERROR_INVALID_PARAMETER : ERROR_INVALID_HANDLE);
        return FALSE;
    }
    // First starts again from entry 0, and Next continues. Past the last entry, both report
    // ERROR_NO_MORE_FILES.
    if (first) snapshot->next = 0;
    if (snapshot->next >= snapshot->entries.size()) {
        SetLastError(ERROR_NO_MORE_FILES);
        return FALSE;
    }
    *entry = snapshot->entries[snapshot->next++];
    return TRUE;
}

BOOL Process32FirstW(HANDLE h, PROCESSENTRY32W* entry) { return NextProcess(h, entry, true); }
BOOL Process32NextW(HANDLE h, PROCESSENTRY32W* entry) { return NextProcess(h, entry, false); }

HMODULE LoadLibraryW(LPCWSTR)
{
    SetLastError(ERROR_MOD_NOT_FOUND);
    return nullptr;
}

FARPROC GetProcAddress(HMODULE, LPCSTR)
{
    SetLastError(ERROR_INVALID_HANDLE);
    return nullptr;
}

BOOL FreeLibrary(HMODULE)
{
    SetLastError(ERROR_INVALID_HANDLE);
    return FALSE;
}
