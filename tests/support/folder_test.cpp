#include <fstream>

#include "kxfile.h"
#include "kxtest.h"

namespace {

bool IsFolder(const KxText& path) { return std::filesystem::is_directory(FsPath(path)); }

}  // namespace

TEST(FolderChain, CreatesEveryMissingLevel)
{
    TempFolder dir;
    KxText chain = dir / KXT("a\\b\\c\\");
    EXPECT_EQ(1, CreateFolderChain(chain.c_str()));
    for (const KXCHAR* level : {KXT("a"), KXT("a\\b"), KXT("a\\b\\c")}) EXPECT_TRUE(IsFolder(dir / level));
    EXPECT_EQ(1, CreateFolderChain(chain.c_str()));  // all there: at once
    // Without the trailing "\" the last name is a folder too.
    EXPECT_EQ(1, CreateFolderChain((dir / KXT("a\\x\\\u4E2D")).c_str()));
    EXPECT_TRUE(IsFolder(dir / KXT("a\\x\\\u4E2D")));
    EXPECT_EQ(0, CreateFolderChain(nullptr));
}

TEST(FolderChain, FilesInTheWay)
{
    TempFolder dir;
    std::filesystem::create_directories(FsPath(dir / KXT("p")));
    std::ofstream(FsPath(dir / KXT("p\\held"))) << "x";
    std::ofstream(FsPath(dir / KXT("inner"))) << "x";
    struct {
        KxText path;
        int result;
    } cases[] = {
        // The last level is a file: "already there" counts as success...
        {dir / KXT("p\\held\\"), 1},
        // ...but an inner level held by a file fails on the level below it.
        {dir / KXT("inner\\sub\\"), 0},
    };
    for (auto& c : cases) EXPECT_EQ(c.result, CreateFolderChain(c.path.c_str()));
    // Creating a file in the "folder" that is a file then fails.
    EXPECT_FALSE(std::ofstream(FsPath(dir / KXT("p\\held\\f.txt"))).is_open());
}

TEST(FolderChain, PathsOf260UnitsOrMoreFailWithoutCreatingAnything)
{
    TempFolder dir;
    // A first level, then long names; 259 units still fit the prefix buffer.
    auto Build = [&](size_t units) {
        KxText path = dir / KXT("L\\");
        while (path.size() < units) path += KXT("abcdefghij\\");
        path.resize(units - 1);
        if (path.back() == '\\') path.back() = 'z';  // no empty name before the last "\"
        return path + KXT("\\");
    };
    for (size_t units : {size_t(260), size_t(261), size_t(600), size_t(5000)}) {
        KxText path = Build(units);
        ASSERT_EQ(units, path.size());
        EXPECT_EQ(0, CreateFolderChain(path.c_str())) << units;
        EXPECT_FALSE(IsFolder(dir / KXT("L")));
    }
    KxText fits = Build(259);
    EXPECT_EQ(1, CreateFolderChain(fits.c_str()));
    EXPECT_TRUE(IsFolder(fits));
}
