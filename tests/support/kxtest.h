// Helpers shared by the support library's tests.
#pragma once

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <string>

#include "kxstring.h"

typedef std::basic_string<KXCHAR> KxText;

inline KxText Text(const KxStringW& s) { return KxText(s.GetString(), s.GetLength()); }
inline std::string Bytes(const KxStringA& s) { return std::string(s.GetString(), s.GetLength()); }

// The path as the file system outside the library sees it: on Linux the
// library's "\" separators are "/".
inline std::filesystem::path FsPath(const KxText& path)
{
#ifdef _WIN32
    return std::filesystem::path(path);
#else
    std::u16string p(path.begin(), path.end());
    for (char16_t& c : p)
        if (c == u'\\') c = u'/';
    return std::filesystem::path(p);
#endif
}

// A fresh folder for one test, removed afterwards; Path() ends with "\".
class TempFolder {
public:
    TempFolder()
    {
        const ::testing::TestInfo* info = ::testing::UnitTest::GetInstance()->current_test_info();
        std::string name = std::string("kxsupport-") + info->test_suite_name() + "-" + info->name();
        for (char& c : name)
            if (c == '/') c = '_';
        m_fs = std::filesystem::temp_directory_path() / name;
        std::filesystem::remove_all(m_fs);
        std::filesystem::create_directories(m_fs);
        std::u16string u = std::filesystem::absolute(m_fs).u16string();
        m_path.assign(u.begin(), u.end());
        for (KXCHAR& c : m_path)
            if (c == '/') c = '\\';
        if (m_path.back() != '\\') m_path += KXCHAR('\\');
    }
    ~TempFolder()
    {
        std::error_code ec;
        std::filesystem::remove_all(m_fs, ec);
    }
    const KxText& Path() const { return m_path; }
    KxText operator/(const KxText& name) const { return m_path + name; }

private:
    std::filesystem::path m_fs;
    KxText m_path;
};

// What the code run by f prints on standard output.
template <typename F>
std::string StdoutOf(F f)
{
    fflush(stdout);
    ::testing::internal::CaptureStdout();
    f();
    fflush(stdout);
    return ::testing::internal::GetCapturedStdout();
}
