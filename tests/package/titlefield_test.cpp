// The product name out of the trailer's title field, as start-up reads it.
#include "enginetest.h"
#include "registration.h"
#include "titlefield.h"

#include <gtest/gtest.h>

using namespace kxtest;

namespace {

// A stand-in for an installer: some program bytes, then a trailer whose
// title field holds the given bytes (NUL-padded to 128 when shorter).
class TitleFile : public ::testing::Test {
protected:
    fs::path Write(const std::string& title, size_t nStub = 4000)
    {
        Bytes bytes(nStub, 'M');
        const uint8_t lengths[8] = {0x10, 0, 0, 0, 0x20, 0, 0, 0};
        bytes.insert(bytes.end(), lengths, lengths + 8);
        std::string field = title.substr(0, PACKAGE_TITLE_SIZE);
        field.resize(PACKAGE_TITLE_SIZE, '\0');
        field += PACKAGE_MAGIC;
        bytes.insert(bytes.end(), field.begin(), field.end());
        fs::path path = m_tmp / "setup.exe";
        WriteBytes(path, bytes);
        return path;
    }
    std::string NameOf(const fs::path& path, int nNameSize = sizeof(g_szProductName))
    {
        char field[PACKAGE_TITLE_SIZE + 1];
        std::u16string wide = path.u16string();
        ReadTitleField(reinterpret_cast<const KXCHAR*>(wide.c_str()), field);
        std::string name(size_t(nNameSize), '\x7f');
        ProductNameFromTitle(field, &name[0], nNameSize);
        return std::string(name.c_str());
    }
    TempDir m_tmp;
};

// "示例产品" in GBK, the ANSI code page of the tests (Linux and the Wine prefix).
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
    for (auto& c : cases) EXPECT_EQ(c.second, NameOf(Write(c.first))) << c.first;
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
    for (int i = 0; i < 64; ++i) title += "\xB2\xFA";  // 产
    fs::path path = Write(title);
    EXPECT_EQ(title.substr(0, 126), NameOf(path, 128));
    EXPECT_EQ(title.substr(0, 8), NameOf(path, 10));
}

TEST_F(TitleFile, AnUnreadableOrShortFileGivesAnEmptyName)
{
    EXPECT_EQ("", NameOf(m_tmp / "no-such-installer.exe"));
    fs::path path = Write("ignored", 0);
    // Cut the file below the trailer's size.
    fs::resize_file(path, 100);
    EXPECT_EQ("", NameOf(path));
}

}  // namespace
