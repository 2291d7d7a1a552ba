/*
 * These tests check KxFileEx: how its flag word maps onto the platform's access, share,
 * disposition and attribute arguments, and which input Open refuses before touching the disk. They
 * also check writing, reading and closing, the effect of each disposition on an existing or absent
 * file, and the error codes left behind. Each test works inside its own TempFolder. WriteBytes and
 * ReadBytes reach the files through FsPath with the standard streams, so the bytes the library
 * wrote or read are checked from outside it.
 */
#include <fstream>
#include <iterator>
#include <string>

#include "kxfile.h"
#include "kxtest.h"

namespace {

void WriteBytes(const KxText& path, const std::string& bytes)
{
    // The temporary stream is flushed and closed at the end of this statement, so the bytes are on
    // disk before the library opens the file.
    std::ofstream(FsPath(path), std::ios::binary) << bytes;
}

std::string ReadBytes(const KxText& path)
{
    std::ifstream in(FsPath(path), std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

}  // namespace

// The table shows the layout of the flag word. Bit 0x1 is read access and 0x2 is write. 0x10
// withdraws read sharing and 0x20 withdraws write sharing. The nibble at 0x0F00 picks the
// disposition: 1 open existing, 2 open always, 3 create always, 4 create new, and other values
// give 0. Bits 0x1000, 0x2000 and 0x4000 add read-only, hidden and archive. For example, 0x7302 is
// write access, both kinds of sharing, CREATE_ALWAYS, and normal plus all three attributes.
TEST(FileFlags, MapOntoThePlatformArguments)
{
    // With neither share bit set, both kinds of sharing are granted.
    const DWORD RW = FILE_SHARE_READ | FILE_SHARE_WRITE;
    const DWORD N = FILE_ATTRIBUTE_NORMAL;
    struct {
        UINT flags;
        DWORD access, share, disposition, attributes;
    } cases[] = {
        {0x0001, GENERIC_READ, RW, 0, N},
        {0x0002, GENERIC_WRITE, RW, 0, N},
        {0x0003, GENERIC_READ | GENERIC_WRITE, RW, 0, N},
        {0x0011, GENERIC_READ, FILE_SHARE_WRITE, 0, N},
        {0x0021, GENERIC_READ, FILE_SHARE_READ, 0, N},
        {0x0031, GENERIC_READ, 0, 0, N},
        {0x0101, GENERIC_READ, RW, OPEN_EXISTING, N},
        {0x0202, GENERIC_WRITE, RW, OPEN_ALWAYS, N},
        {0x0302, GENERIC_WRITE, RW, CREATE_ALWAYS, N},
        {0x0402, GENERIC_WRITE, RW, CREATE_NEW, N},
        {0x0502, GENERIC_WRITE, RW, 0, N},
        {0x0F02, GENERIC_WRITE, RW, 0, N},
        {0x1302, GENERIC_WRITE, RW, CREATE_ALWAYS, N | FILE_ATTRIBUTE_READONLY},
        {0x2302, GENERIC_WRITE, RW, CREATE_ALWAYS, N | FILE_ATTRIBUTE_HIDDEN},
        {0x7302, GENERIC_WRITE, RW, CREATE_ALWAYS,
         N | FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_ARCHIVE},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.flags);
        EXPECT_EQ(c.access, KxFileEx::AccessOf(c.flags));
        EXPECT_EQ(c.share, KxFileEx::ShareOf(c.flags));
        EXPECT_EQ(c.disposition, KxFileEx::DispositionOf(c.flags));
        EXPECT_EQ(c.attributes, KxFileEx::AttributesOf(c.flags));
    }
}

// None of the first three flag words has an access bit, and the last two give no path. Each must
// fail, leave no handle, create no file and store no path.
TEST(File, OpenRefusesWithoutTouchingTheFileSystem)
{
    TempFolder dir;
    KxText path = dir / KXT("f.bin");
    KxFileEx file;
    struct {
        const KXCHAR* path;
        UINT flags;
    } cases[] = {
        {path.c_str(), 0x0100},  // no access bit
        {path.c_str(), 0x0300},
        {path.c_str(), 0x0030},
        {nullptr, 0x0302},
        {KXT(""), 0x0302},
    };
    for (auto& c : cases) {
        EXPECT_FALSE(file.Open(c.path, c.flags)) << c.flags;
        EXPECT_EQ(INVALID_HANDLE_VALUE, file.GetHandle());
    }
    EXPECT_FALSE(std::filesystem::exists(FsPath(path)));
    EXPECT_EQ(0, file.GetPath()[0]);  // refused before the path was copied
}

// Exactly 1024 units leaves no room for a terminator in the path buffer. A longer path must be
// refused in the same way, without copying any of it.
TEST(File, PathOf1024UnitsIsRefusedBeforeCopying)
{
    TempFolder dir;
    KxFileEx file;
    // Longer than the path buffer, and not terminated within it.
    KxText longest = dir.Path() + KxText(1024 - dir.Path().size(), KXCHAR('a'));
    ASSERT_EQ(1024u, longest.size());
    KxText beyond = longest + KxText(5000, KXCHAR('b'));
    for (const KxText* p : {&longest, &beyond}) {
        EXPECT_FALSE(file.Open(p->c_str(), 0x0302));
        EXPECT_EQ(0, file.GetPath()[0]);
    }
    // One unit shorter fits the buffer; the platform decides (names of 255+
    // units are too long for it) and the path is kept.
    KxText fits = longest.substr(0, 1023);
    // This failure comes from the platform and not from the length check, which is why the path is
    // still recorded.
    EXPECT_FALSE(file.Open(fits.c_str(), 0x0302));
    EXPECT_EQ(fits, KxText(file.GetPath()));
}

// The Chinese file name checks that a wide path reaches the file system unchanged.
TEST(File, WriteReadCloseRoundTrip)
{
    TempFolder dir;
    KxText path = dir / KXT("\u4E2D\u6587.bin");
    {
        KxFileEx file;
        ASSERT_TRUE(file.Open(path.c_str(), KxFileEx::accessWrite | KxFileEx::createAlways));
        EXPECT_EQ(path, KxText(file.GetPath()));
        EXPECT_EQ(5, file.Write("hello", 5));
        // A zero count, a null buffer, and writing after Close each return -1. A second Close
        // returns false.
        EXPECT_EQ(-1, file.Write("x", 0));
        EXPECT_EQ(-1, file.Write(nullptr, 3));
        EXPECT_TRUE(file.Close());
        EXPECT_FALSE(file.Close());
        EXPECT_EQ(-1, file.Write("x", 1));  // no file open
    }
    EXPECT_EQ("hello", ReadBytes(path));
    KxFileEx file;
    ASSERT_TRUE(file.Open(path.c_str(), 0x0031));  // read, share 0, existing
    // A zeroed buffer keeps the five bytes read below terminated, so they can be compared as a C
    // string.
    char buffer[16] = {};
    EXPECT_EQ(-1, file.Read(buffer, 0));
    EXPECT_EQ(-1, file.Read(nullptr, 4));
    EXPECT_EQ(3, file.Read(buffer, 3));
    EXPECT_EQ(2, file.Read(buffer + 3, 10));  // short at the end
    EXPECT_EQ(0, file.Read(buffer, 10));      // at the end
    EXPECT_EQ("hello", std::string(buffer));
    // The 5 comes from the platform's own view of the size through the open handle.
    EXPECT_EQ(5u, GetFileSize(file.GetHandle(), nullptr));
}

// Before each case the file is removed and, if needed, recreated holding "old". After Open and
// Close, the case checks whether the file exists and what bytes it holds.
TEST(File, Dispositions)
{
    TempFolder dir;
    KxText path = dir / KXT("d.txt");
    struct {
        UINT flags;
        bool exists;  // before the call
        bool opens;
        const char* after;  // the file's bytes afterwards; null: no file
    } cases[] = {
        {0x0002, false, false, nullptr},  // open existing by default
        {0x0102, false, false, nullptr},
        {0x0102, true, true, "old"},
        {0x0202, false, true, ""},
        {0x0202, true, true, "old"},
        {0x0302, true, true, ""},  // truncated
        {0x0402, true, false, "old"},
        {0x0402, false, true, ""},
        {0x0502, true, false, "old"},  // no such disposition: the platform refuses
        {0x0F02, false, false, nullptr},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.flags);
        std::filesystem::remove(FsPath(path));
        if (c.exists) WriteBytes(path, "old");
        KxFileEx file;
        EXPECT_EQ(c.opens, file.Open(path.c_str(), c.flags));
        file.Close();
        EXPECT_EQ(c.after != nullptr, std::filesystem::exists(FsPath(path)));
        if (c.after) {
            EXPECT_EQ(c.after, ReadBytes(path));
        }
    }
}

// 0x0002 opens the existing file for writing at offset 0. Moving the pointer to the end returns 7,
// the length of "line1\r\n", so the second write appends.
TEST(File, AppendAtTheEndThroughTheHandle)
{
    TempFolder dir;
    KxText path = dir / KXT("log.txt");
    WriteBytes(path, "line1\r\n");
    KxFileEx file;
    ASSERT_TRUE(file.Open(path.c_str(), 0x0002));
    EXPECT_EQ(7u, SetFilePointer(file.GetHandle(), 0, nullptr, FILE_END));
    EXPECT_EQ(7, file.Write("line2\r\n", 7));
    file.Close();
    EXPECT_EQ("line1\r\nline2\r\n", ReadBytes(path));
}

TEST(File, ErrorCodesTellAMissingFolderFromAMissingFile)
{
    TempFolder dir;
    struct {
        KxText path;
        DWORD error;
    } cases[] = {
        {dir / KXT("missing.txt"), ERROR_FILE_NOT_FOUND},
        {dir / KXT("nofolder\\missing.txt"), ERROR_PATH_NOT_FOUND},
        {dir / KXT("no\\folder\\missing.txt"), ERROR_PATH_NOT_FOUND},
    };
    for (auto& c : cases) {
        KxFileEx file;
        // Clearing the error first means an error code left over from an earlier call cannot
        // satisfy the check.
        SetLastError(0);
        EXPECT_FALSE(file.Open(c.path.c_str(), 0x0001));
        EXPECT_EQ(c.error, GetLastError());
    }
    // Creating in a missing folder fails the same way.
    KxFileEx file;
    EXPECT_FALSE(file.Open((dir / KXT("nofolder\\new.txt")).c_str(), 0x0302));
    EXPECT_EQ(static_cast<DWORD>(ERROR_PATH_NOT_FOUND), GetLastError());
}

TEST(File, FolderIsNoFile)
{
    TempFolder dir;
    KxFileEx file;
    // Path() ends with "\", so dropping its last unit names the folder itself, which Open must not
    // accept as a file.
    EXPECT_FALSE(file.Open(dir.Path().substr(0, dir.Path().size() - 1).c_str(), 0x0001));
}
