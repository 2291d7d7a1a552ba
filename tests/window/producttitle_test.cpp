#include <gtest/gtest.h>
#include <windows.h>
#include <stdio.h>
#include <string>
#include "producttitle.h"
#include "registration.h"

namespace {

// A stand-in for an installer: some program bytes, then a trailer whose
// title field holds the given bytes (NUL-padded to 128 when shorter).
class TitleFile : public ::testing::Test {
protected:
    std::wstring Write(const std::string& title, size_t nStub = 4000)
    {
        wchar_t szTemp[MAX_PATH];
        GetTempPathW(MAX_PATH, szTemp);
        wchar_t szPath[MAX_PATH];
        GetTempFileNameW(szTemp, L"kxt", 0, szPath);
        m_path = szPath;
        std::string bytes(nStub, 'M');
        bytes += std::string("\x10\x00\x00\x00\x20\x00\x00\x00", 8);
        std::string field = title.substr(0, TITLE_FIELD_SIZE);
        field.resize(TITLE_FIELD_SIZE, '\0');
        bytes += field + "AABBCCDD";
        FILE* f = _wfopen(szPath, L"wb");
        fwrite(bytes.data(), 1, bytes.size(), f);
        fclose(f);
        return m_path;
    }
    void TearDown() override
    {
        if (!m_path.empty())
            DeleteFileW(m_path.c_str());
    }
    std::string NameOf(const std::wstring& path, int nNameSize = sizeof(g_szProductName))
    {
        char field[TITLE_FIELD_SIZE + 1];
        ReadTitleField(path.c_str(), field);
        std::string name(nNameSize, '\x7f');
        ProductNameFromTitle(field, &name[0], nNameSize);
        return std::string(name.c_str());
    }
    std::wstring m_path;
};

// "示例产品" in GBK, the ANSI code page of the test prefix.
const std::string kSample = "\xCA\xBE\xC0\xFD\xB2\xFA\xC6\xB7";

TEST_F(TitleFile, NameIsTheTextBeforeTheFirstSemicolon)
{
    const std::pair<std::string, std::string> cases[] = {
        {kSample + ";1.0;QoVelmo", kSample},
        {"Alpha;Beta;Gamma", "Alpha"},
        {";starts with a separator", ""},
        {"No separator at all", "No separator at all"},
        {std::string(127, 'n'), std::string(127, 'n')},
        {"", ""},
    };
    for (auto& c : cases)
        EXPECT_EQ(c.second, NameOf(Write(c.first))) << c.first;
}

// Without any NUL the field is its 128 bytes; the trailer's magic right
// after it never becomes part of the name.
TEST_F(TitleFile, AFieldWithoutNulIsReadAsItsOwnBytesOnly)
{
    std::string name = NameOf(Write(std::string(128, 'x')));
    size_t fits = sizeof(g_szProductName) > 128 ? 128 : sizeof(g_szProductName) - 1;
    EXPECT_EQ(std::string(fits, 'x'), name);
    EXPECT_EQ(std::string::npos, name.find('A'));
}

TEST_F(TitleFile, ANameTooLongForItsBufferEndsAfterAWholeCharacter)
{
    std::string title;
    for (int i = 0; i < 64; ++i)
        title += "\xB2\xFA";  // 产
    std::wstring path = Write(title);
    EXPECT_EQ(title.substr(0, 126), NameOf(path, 128));
    EXPECT_EQ(title.substr(0, 8), NameOf(path, 10));
}

TEST_F(TitleFile, AnUnreadableOrShortFileGivesAnEmptyName)
{
    EXPECT_EQ("", NameOf(L"C:\\no\\such\\installer.exe"));
    std::wstring path = Write("ignored", 0);
    // Cut the file below the trailer's size.
    HANDLE h = CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, 0, nullptr);
    SetFilePointer(h, 100, nullptr, FILE_BEGIN);
    SetEndOfFile(h);
    CloseHandle(h);
    EXPECT_EQ("", NameOf(path));
}

}  // namespace
