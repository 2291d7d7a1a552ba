#include "kxstring.h"
#include "kxsystem.h"
#include "kxtest.h"

namespace {

// This program's file name without its folder, as the process list shows it.
KxText OwnExeName()
{
    KXCHAR path[1024] = {};
    GetModuleFileNameW(nullptr, path, 1024);
    KxText full(path);
    return full.substr(full.rfind(KXCHAR('\\')) + 1);
}

}  // namespace

TEST(ProcessList, FindsThisProgramByItsExactName)
{
    KxProcessList list;
    list.AddTail(PROCESSENTRY32W());  // the list is appended to, not replaced
    ASSERT_EQ(0, GetProcessList(list));
    ASSERT_GT(list.GetCount(), 2);
    KxText me = OwnExeName();
    ASSERT_FALSE(me.empty());
    KxText upper = me;
    for (KXCHAR& c : upper)
        if (c >= 'a' && c <= 'z') c = static_cast<KXCHAR>(c - 32);
    int found = 0, foundUpper = 0;
    for (auto* node = list.GetHeadNode()->pNext; node; node = node->pNext) {
        EXPECT_EQ(sizeof(PROCESSENTRY32W), node->data.dwSize);
        if (KxStrCmp(node->data.szExeFile, me.c_str()) == 0) found++;
        if (KxStrCmp(node->data.szExeFile, upper.c_str()) == 0) foundUpper++;
    }
    EXPECT_EQ(1, found);
    EXPECT_EQ(0, foundUpper);  // the comparison is case-sensitive
}

TEST(Version, BuildHasNoFlagBits)
{
#ifdef _WIN32
    EXPECT_GE(g_nOsMajor, 5u);
#else
    EXPECT_EQ(0u, g_nOsMajor);  // there is no such call here
    EXPECT_EQ(0u, g_nOsMinor);
#endif
    EXPECT_LE(g_nOsBuild, 0xFFFFu);
}

#ifdef _WIN32
namespace {

const wchar_t kKey[] = L"Software\\KxSupportTest";

// The value as the registry holds it: its type and its bytes.
bool ReadValue(const wchar_t* name, DWORD& type, std::wstring& bytes)
{
    HKEY key;
    if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, kKey, 0, KEY_READ, &key) != ERROR_SUCCESS) return false;
    wchar_t buffer[256] = {};
    DWORD size = sizeof buffer;
    LONG result = RegQueryValueExW(key, name, nullptr, &type, reinterpret_cast<BYTE*>(buffer), &size);
    RegCloseKey(key);
    bytes.assign(buffer, size / sizeof(wchar_t));
    return result == ERROR_SUCCESS && size % 2 == 0;
}

}  // namespace

TEST(Registry, WritesRegSzWithTheTerminator)
{
    RegDeleteKeyW(HKEY_LOCAL_MACHINE, kKey);
    struct {
        const wchar_t* name;
        const wchar_t* data;
        std::wstring stored;  // the value's bytes, terminator included
    } cases[] = {
        {L"Empty", L"", std::wstring(1, L'\0')},
        {L"DisplayName", L"\u4E2D\u6587 1.0", std::wstring(L"\u4E2D\u6587 1.0") + L'\0'},
        {L"", L"default value", std::wstring(L"default value") + L'\0'},
    };
    for (auto& c : cases) {
        ASSERT_TRUE(WriteRegString(kKey, c.data, c.name));  // creates the key the first time
        DWORD type = 0;
        std::wstring bytes;
        ASSERT_TRUE(ReadValue(c.name, type, bytes));
        EXPECT_EQ(static_cast<DWORD>(REG_SZ), type);
        EXPECT_EQ(c.stored, bytes);
    }
    ASSERT_TRUE(WriteRegString(kKey, L"replaced", L"Empty"));
    DWORD type;
    std::wstring bytes;
    ASSERT_TRUE(ReadValue(L"Empty", type, bytes));
    EXPECT_EQ(std::wstring(L"replaced") + L'\0', bytes);
    EXPECT_EQ(ERROR_SUCCESS, RegDeleteKeyW(HKEY_LOCAL_MACHINE, kKey));
}
#endif
