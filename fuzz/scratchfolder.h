// A folder of this fuzzing process's own for targets that must give the code
// under test real files: in $TMPDIR when set (scripts/fuzz points it at a
// memory file system and removes it afterwards), else on /dev/shm when the
// machine has it. Writing and deleting a few files per input on a disk costs
// milliseconds (a disk mounted with "discard" waits for the device on every
// delete) where the code under test takes microseconds. Emptied when made,
// so a crashed run leaves nothing behind that the next one reads.
#pragma once

#include <stdlib.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <system_error>

class ScratchFolder {
public:
    explicit ScratchFolder(const char* pszName)
    {
        std::error_code ec;
        std::filesystem::path base("/dev/shm");
        if (getenv("TMPDIR") || !std::filesystem::is_directory(base, ec) || access(base.c_str(), W_OK) != 0)
            base = std::filesystem::temp_directory_path();
        m_path = base / (std::string(pszName) + "-" + std::to_string(getpid()));
        std::filesystem::remove_all(m_path, ec);
        std::filesystem::create_directories(m_path, ec);
    }
    ~ScratchFolder()
    {
        std::error_code ec;
        std::filesystem::remove_all(m_path, ec);
    }
    ScratchFolder(const ScratchFolder&) = delete;
    ScratchFolder& operator=(const ScratchFolder&) = delete;

    const std::filesystem::path& Path() const { return m_path; }

private:
    std::filesystem::path m_path;
};
