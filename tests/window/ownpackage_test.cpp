// The installer's hold on its own file, with the real system calls: the
// running program's file passes the check, any other file (a byte-for-byte
// copy included) fails it, and the held file cannot be renamed, written or
// deleted by a program while it is held.
#include <gtest/gtest.h>

#include "ownpackage.h"

#include <string>

namespace {

std::wstring Self()
{
    WCHAR sz[MAX_PATH] = {0};
    GetModuleFileNameW(nullptr, sz, MAX_PATH);
    return sz;
}

TEST(OwnPackage, OnlyTheRunningProgramsFilePassesAndItIsHeldFast)
{
    HANDLE h = HoldOwnPackage();
    ASSERT_NE(INVALID_HANDLE_VALUE, h);
    EXPECT_EQ(h, OwnPackage());

    std::wstring self = Self(), copy = self + L".copy.exe", moved = self + L".moved.exe";
    ASSERT_TRUE(CopyFileW(self.c_str(), copy.c_str(), FALSE));
    HANDLE hCopy = CreateFileW(copy.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(INVALID_HANDLE_VALUE, hCopy);
    EXPECT_FALSE(IsRunningImageFile(hCopy));
    CloseHandle(hCopy);
    DeleteFileW(copy.c_str());

    // Held: no rename, no writer, no delete.
    EXPECT_FALSE(MoveFileW(self.c_str(), moved.c_str()));
    EXPECT_EQ(INVALID_HANDLE_VALUE, CreateFileW(self.c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE |
                                                FILE_SHARE_DELETE, nullptr, OPEN_EXISTING, 0, nullptr));
    EXPECT_FALSE(DeleteFileW(self.c_str()));
    MoveFileW(moved.c_str(), self.c_str());  // only if the rename happened after all
}

}  // namespace
