/*
 * Finds the main program at the folder's top and reads its version resource through
 * ProgramVersionOfPe. A FileBytes serves each read by seeking in the file. Without that program
 * the result is empty.
 */
#include "packversion.h"

#include "peversion.h"
#include "productfiles.h"

#include <fstream>

namespace kxpack {

namespace {

class FileBytes final : public IPeBytes {
public:
    explicit FileBytes(const std::filesystem::path& path) : m_in(path, std::ios::binary) {}

    bool ReadAt(uint32_t nOffset, void* pOut, uint32_t nSize) override
    {
        // Clears eof or fail left by an earlier short read, so each request starts afresh.
        m_in.clear();
        m_in.seekg(std::streamoff(nOffset));
        m_in.read(static_cast<char*>(pOut), std::streamsize(nSize));
        return m_in && uint32_t(m_in.gcount()) == nSize;
    }

private:
    std::ifstream m_in;
};

}  // namespace

std::u16string ProductVersionOf(const std::vector<SourceFile>& files)
{
    for (const SourceFile& f : files)
        if (f.strRelDir.empty() && f.strName == u"" MAIN_PROGRAM_NAME) {
            FileBytes bytes(f.path);
            KxStringW str = ProgramVersionOfPe(bytes);
            return std::u16string(reinterpret_cast<const char16_t*>(str.GetString()));
        }
    return std::u16string();
}

}  // namespace kxpack
