// The uninstaller's copy of itself: a fresh folder of a random name each
// time, whose permissions let only SYSTEM and Administrators write, never a
// file planted at the old predictable name; the copy holds the program.
#include "selfcopy_win.h"

#include <gtest/gtest.h>

#include <aclapi.h>
#include <sddl.h>
#include <windows.h>

#include <fstream>
#include <iterator>
#include <string>

namespace {

std::string ReadAll(const KxStringW& path)
{
    std::ifstream in(path.GetString(), std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

KxStringW Self()
{
    WCHAR sz[MAX_PATH] = {0};
    GetModuleFileNameW(nullptr, sz, MAX_PATH);
    return KxStringW(sz);
}

KxStringW TempPath()
{
    WCHAR sz[MAX_PATH + 1] = {0};
    GetTempPathW(MAX_PATH + 1, sz);
    return KxStringW(sz);
}

bool IsSid(PSID pSid, WELL_KNOWN_SID_TYPE type)
{
    BYTE buffer[SECURITY_MAX_SID_SIZE];
    DWORD n = sizeof(buffer);
    return CreateWellKnownSid(type, nullptr, buffer, &n) && EqualSid(pSid, buffer);
}

// The process's user when it is an administrator anyway. Wine keeps no
// file's list as given: it shows what the Unix mode bits allow, the owner
// (this user, an administrator there) and SYSTEM; our list leaves group and
// others without write.
bool IsAdministratorUser(PSID pSid)
{
    BYTE admins[SECURITY_MAX_SID_SIZE];
    DWORD nAdmins = sizeof(admins);
    BOOL bMember = FALSE;
    if (!CreateWellKnownSid(WinBuiltinAdministratorsSid, nullptr, admins, &nAdmins) ||
        !CheckTokenMembership(nullptr, admins, &bMember) || !bMember)
        return false;
    HANDLE hToken = nullptr;
    BYTE user[256];
    DWORD nUser = 0;
    bool bSame = OpenProcessToken(GetCurrentProcess(), TOKEN_QUERY, &hToken) &&
                 GetTokenInformation(hToken, TokenUser, user, sizeof(user), &nUser) &&
                 EqualSid(reinterpret_cast<TOKEN_USER*>(user)->User.Sid, pSid);
    if (hToken) CloseHandle(hToken);
    return bSame;
}

// Every allowed ACE that grants any kind of writing names SYSTEM or
// Administrators (or, under Wine, the administrator who made it). The folder
// has no entry for Everyone at all; the copy inherits that on Windows, while
// Wine, which inherits nothing, lets others read it.
void ExpectOnlyAdminsWrite(const KxStringW& path, bool bFolder)
{
    PACL pDacl = nullptr;
    PSECURITY_DESCRIPTOR pSd = nullptr;
    ASSERT_EQ(ERROR_SUCCESS, GetNamedSecurityInfoW(path.GetString(), SE_FILE_OBJECT, DACL_SECURITY_INFORMATION,
                                                   nullptr, nullptr, &pDacl, nullptr, &pSd));
    ASSERT_NE(nullptr, pDacl);
    const DWORD kWrite = FILE_WRITE_DATA | FILE_APPEND_DATA | FILE_WRITE_EA | FILE_WRITE_ATTRIBUTES | FILE_DELETE_CHILD |
                         DELETE | WRITE_DAC | WRITE_OWNER | GENERIC_WRITE | GENERIC_ALL;
    int nAllowed = 0;
    for (DWORD i = 0; i < pDacl->AceCount; ++i) {
        ACE_HEADER* pAce = nullptr;
        ASSERT_TRUE(GetAce(pDacl, i, reinterpret_cast<void**>(&pAce)));
        if (pAce->AceType != ACCESS_ALLOWED_ACE_TYPE) continue;
        ++nAllowed;
        ACCESS_ALLOWED_ACE* pAllowed = reinterpret_cast<ACCESS_ALLOWED_ACE*>(pAce);
        PSID pSid = &pAllowed->SidStart;
        // Not even reading for everyone (under Wine: no access for others).
        if (bFolder) {
            EXPECT_FALSE(IsSid(pSid, WinWorldSid)) << "an entry for Everyone, mask " << std::hex << pAllowed->Mask;
        }
        if (pAllowed->Mask & kWrite) {
            LPWSTR pszSid = nullptr;
            ConvertSidToStringSidW(pSid, &pszSid);
            EXPECT_TRUE(IsSid(pSid, WinLocalSystemSid) || IsSid(pSid, WinBuiltinAdministratorsSid) ||
                        IsAdministratorUser(pSid))
                << "a writer other than SYSTEM and Administrators: " << KxStringA(pszSid).GetString() << ", mask "
                << std::hex << pAllowed->Mask;
            LocalFree(pszSid);
        }
    }
    EXPECT_GE(nAllowed, 2);
    LocalFree(pSd);
}

void RemoveCopy(const KxStringW& strCopy)
{
    DeleteFileW(strCopy);
    RemoveDirectoryW(FolderOf(strCopy));
}

TEST(SelfCopy, FreshAdminOnlyFolderNeverThePlantedName)
{
    // The name the copy took before: the temporary folder and the process id.
    KxStringW strPlanted = TempPath();
    strPlanted += L"kxuninstall-";
    strPlanted.AppendInt(int(GetCurrentProcessId()));
    strPlanted += L".exe";
    {
        std::ofstream(strPlanted.GetString(), std::ios::binary) << "planted";
    }

    KxStringW strA = CopySelfToFreshFolder(Self());
    KxStringW strB = CopySelfToFreshFolder(Self());
    ASSERT_FALSE(strA.IsEmpty());
    ASSERT_FALSE(strB.IsEmpty());
    KxStringW strFolderA = FolderOf(strA);
    EXPECT_NE(std::wstring(strFolderA.GetString()), std::wstring(FolderOf(strB).GetString()));
    EXPECT_NE(std::wstring(strA.GetString()), std::wstring(strPlanted.GetString()));
    // kxuninstall-<16 hex digits>\ in the temporary folder.
    std::wstring folder(strFolderA.GetString()), temp(TempPath().GetString());
    ASSERT_EQ(temp.size() + 12 + 16 + 1, folder.size()) << folder;
    EXPECT_EQ(0, folder.compare(0, temp.size() + 12, temp + L"kxuninstall-"));
    for (size_t i = temp.size() + 12; i < folder.size() - 1; ++i)
        EXPECT_TRUE(iswxdigit(folder[i])) << folder;
    EXPECT_EQ(ReadAll(Self()), ReadAll(strA));
    EXPECT_EQ("planted", ReadAll(strPlanted));
    ExpectOnlyAdminsWrite(strFolderA, true);
    ExpectOnlyAdminsWrite(strA, false);
    RemoveCopy(strA);
    RemoveCopy(strB);
    DeleteFileW(strPlanted);
}

}  // namespace
