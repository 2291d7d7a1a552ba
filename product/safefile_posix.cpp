// KxSafeTree on Linux, where kxpack install runs the job: descriptors of
// the held folders, O_NOFOLLOW, and the *at calls from the folder's
// descriptor. rename and unlink act on a link itself, never on its target,
// so what is checked by name cannot be redirected either.
#include "safefile.h"

#include "safefile_held.h"

#include <errno.h>
#include <fcntl.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>

namespace {

// A folder the installer makes: others may read and enter, not write.
const mode_t kFolderMode = 0755;
const mode_t kFileMode = 0666;

std::string Name(const KxStringW& str)
{
    return KxSystemPath(str);
}

int FdOf(intptr_t n)
{
    return int(n);
}

KxStringW Child(const KxStringW& strFolder, const KxStringW& strName)
{
    KxStringW str = strFolder;
    str += strName;
    return str;
}

// What stands at the name, without following it.
KxSafeResult Inspect(int fdFolder, const std::string& name, struct stat& st)
{
    if (fstatat(fdFolder, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0) {
        int err = errno;
        KxSetLastErrno(err);
        return err == ENOENT ? SAFE_MISSING : SAFE_FAILED;
    }
    if (S_ISLNK(st.st_mode)) return SAFE_LINK;
    return S_ISDIR(st.st_mode) ? SAFE_FOLDER : SAFE_OK;
}

// A failed open at the name: a link there is the reason when one stands there.
KxSafeResult Failed(int fdFolder, const std::string& name, int err)
{
    struct stat st;
    if (err == ELOOP || Inspect(fdFolder, name, st) == SAFE_LINK) return SAFE_LINK;
    KxSetLastErrno(err);
    return err == ENOENT ? SAFE_MISSING : SAFE_FAILED;
}

KxSafeResult OpenFolderAt(int fdParent, const std::string& name, bool bMake, int& fd, bool& bMade)
{
    bMade = false;
    const int flags = O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC;
    fd = openat(fdParent, name.c_str(), flags);
    if (fd < 0 && errno == ENOENT && bMake) {
        bMade = mkdirat(fdParent, name.c_str(), kFolderMode) == 0;
        fd = openat(fdParent, name.c_str(), flags);
    }
    return fd < 0 ? Failed(fdParent, name, errno) : SAFE_OK;
}

// The folders above D that are missing, outermost first.
void MakeAbove(const std::string& parent)
{
    for (size_t i = 1; i < parent.size(); ++i)
        if (parent[i] == '/') mkdir(parent.substr(0, i).c_str(), kFolderMode);
}

}  // namespace

void KxSafeTree::Held::Close()
{
    if (nNative != -1) close(FdOf(nNative));
    nNative = -1;
}

KxSafeResult KxSafeTree::OpenRoot(const KxStringW& strRoot, bool bMake)
{
    m_folders.clear();
    m_index.clear();
    m_strRoot = strRoot;
    int nEnd = strRoot.GetLength() - 1;
    if (nEnd < 0 || strRoot.GetAt(nEnd) != KXT('\\')) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return SAFE_FAILED;
    }
    int nCut = nEnd;
    while (nCut > 0 && strRoot.GetAt(nCut - 1) != KXT('\\')) --nCut;
    std::string parent = Name(strRoot.Left(nCut));
    std::string name = Name(strRoot.Mid(nCut, nEnd - nCut));
    std::unique_ptr<Held> pHeld(new Held);
    pHeld->strPath = strRoot;
    int fd = -1;
    KxSafeResult r;
    if (name.empty()) {
        fd = open(parent.empty() ? "/" : parent.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (fd < 0) KxSetLastErrno(errno);
        r = fd < 0 ? SAFE_FAILED : SAFE_OK;
    } else {
        if (bMake) MakeAbove(parent);
        int fdParent = open(parent.empty() ? "." : parent.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (fdParent < 0) {
            int err = errno;
            KxSetLastErrno(err);
            return err == ENOENT ? SAFE_MISSING : SAFE_FAILED;
        }
        r = OpenFolderAt(fdParent, name, bMake, fd, pHeld->bMade);
        close(fdParent);
    }
    if (r == SAFE_LINK) return Refuse(strRoot);
    if (r != SAFE_OK) return r;
    pHeld->nNative = fd;
    m_folders.push_back(std::move(pHeld));
    return SAFE_OK;
}

KxSafeResult KxSafeTree::OpenChild(int nParent, const KxStringW& strName, const KxStringW& strRel, bool bMake,
                                   int& nFolder)
{
    const Held& parent = *m_folders[size_t(nParent)];
    std::unique_ptr<Held> pHeld(new Held);
    pHeld->strPath = Child(parent.strPath, strName);
    pHeld->strPath += KXT("\\");
    pHeld->strRel = strRel;
    pHeld->strName = strName;
    pHeld->nParent = nParent;
    int fd = -1;
    KxSafeResult r = OpenFolderAt(FdOf(parent.nNative), Name(strName), bMake, fd, pHeld->bMade);
    if (r == SAFE_LINK) return Refuse(pHeld->strPath);
    if (r != SAFE_OK) return r;
    pHeld->nNative = fd;
    nFolder = int(m_folders.size());
    m_folders.push_back(std::move(pHeld));
    return SAFE_OK;
}

KxSafeResult KxSafeTree::CreateNew(int nFolder, const KxStringW& strName, KxFileEx& file)
{
    const Held& folder = *m_folders[size_t(nFolder)];
    std::string name = Name(strName);
    int fdFolder = FdOf(folder.nNative);
    int fd = openat(fdFolder, name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, kFileMode);
    if (fd >= 0) {
        if (file.Attach(KxFileHandleOf(fd), Child(folder.strPath, strName))) return SAFE_OK;
        SetLastError(ERROR_FILENAME_EXCED_RANGE);
        return SAFE_FAILED;
    }
    int err = errno;
    struct stat st;
    KxSafeResult r = err == EEXIST ? Inspect(fdFolder, name, st) : SAFE_FAILED;
    if (r == SAFE_LINK) return Refuse(Child(folder.strPath, strName));
    KxSetLastErrno(err);
    // As a replacing create on Windows: a folder there denies access.
    if (r == SAFE_FOLDER) SetLastError(ERROR_ACCESS_DENIED);
    return SAFE_FAILED;
}

KxSafeResult KxSafeTree::OpenForWriting(int nFolder, const KxStringW& strName, KxFileEx& file)
{
    const Held& folder = *m_folders[size_t(nFolder)];
    std::string name = Name(strName);
    int fd = openat(FdOf(folder.nNative), name.c_str(), O_WRONLY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) {
        KxSafeResult r = Failed(FdOf(folder.nNative), name, errno);
        if (r == SAFE_MISSING) return CreateNew(nFolder, strName, file);
        return r == SAFE_LINK ? Refuse(Child(folder.strPath, strName)) : r;
    }
    return file.Attach(KxFileHandleOf(fd), Child(folder.strPath, strName)) ? SAFE_OK : SAFE_FAILED;
}

KxSafeResult KxSafeTree::Rename(int nFolder, const KxStringW& strFrom, const KxStringW& strTo, bool bReplace)
{
    const Held& folder = *m_folders[size_t(nFolder)];
    int fdFolder = FdOf(folder.nNative);
    std::string from = Name(strFrom), to = Name(strTo);
    struct stat st;
    KxSafeResult r = Inspect(fdFolder, from, st);
    if (r == SAFE_LINK) return Refuse(Child(folder.strPath, strFrom));
    if (r != SAFE_OK) return r;
    if (renameat2(fdFolder, from.c_str(), fdFolder, to.c_str(), bReplace ? 0 : RENAME_NOREPLACE) == 0) return SAFE_OK;
    KxSetLastErrno(errno);
    if (errno == EEXIST) SetLastError(ERROR_ALREADY_EXISTS);
    return SAFE_FAILED;
}

KxSafeResult KxSafeTree::Delete(int nFolder, const KxStringW& strName)
{
    const Held& folder = *m_folders[size_t(nFolder)];
    int fdFolder = FdOf(folder.nNative);
    std::string name = Name(strName);
    struct stat st;
    KxSafeResult r = Inspect(fdFolder, name, st);
    if (r == SAFE_LINK) return Refuse(Child(folder.strPath, strName));
    if (r != SAFE_OK) return r;
    if (unlinkat(fdFolder, name.c_str(), 0) == 0) return SAFE_OK;
    KxSetLastErrno(errno);
    return errno == ENOENT ? SAFE_MISSING : SAFE_FAILED;
}

KxSafeResult KxSafeTree::RemoveFolder(int nFolder)
{
    Held& held = *m_folders[size_t(nFolder)];
    if (held.nParent < 0 || held.nNative == -1) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return SAFE_FAILED;
    }
    held.Close();
    m_index.erase(held.strRel);
    int fdParent = FdOf(m_folders[size_t(held.nParent)]->nNative);
    std::string name = Name(held.strName);
    struct stat st;
    KxSafeResult r = Inspect(fdParent, name, st);
    if (r == SAFE_LINK) return Refuse(held.strPath);
    if (r == SAFE_OK) {
        SetLastError(ERROR_ACCESS_DENIED);
        return SAFE_FAILED;
    }
    if (r != SAFE_FOLDER) return r;
    if (unlinkat(fdParent, name.c_str(), AT_REMOVEDIR) == 0) return SAFE_OK;
    KxSetLastErrno(errno);
    return errno == ENOENT ? SAFE_MISSING : SAFE_FAILED;
}
