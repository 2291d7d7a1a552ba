// list and verify: read a package back with the installer's own reader.
#include "commands.h"
#include "gbk.h"
#include "packagerecord.h"
#include "productversion.h"
#include "solidwalk.h"
#include "textconv.h"
#include "titlefield.h"

#include <cstdio>
#include <memory>
#include <vector>

namespace kxpack {

namespace {

// The installer's record walk with nothing written: verify needs only the
// walk's result.
class DiscardChunks : public IChunkReceiver {
public:
    bool IsStopped() override { return false; }
    // Returning true for each chunk lets the walk go on to its own end; the bytes are dropped.
    bool OnChunk(const unsigned char*, int) override { return true; }
};

// Loads one package through the installer's reader and keeps what the later checks need: the open
// file, the parsed manifest, the entries and, for the solid form, its SolidWalk. Load must succeed
// before any other call. CheckEntry or Check must then go over the indexes in ascending order,
// because m_paths collects each entry's path as it is met.
class Package {
public:
    explicit Package(const std::string& path) : m_path(path) {}

    bool Load(std::string& strError)
    {
        // The path arrives as UTF-8 and is widened for the file layer.
        std::u16string wide = Utf8ToUtf16(m_path);
        if (!m_file.Open(reinterpret_cast<const KXCHAR*>(wide.c_str())))
            return Fail(strError, "cannot open");
        // GbkToTitle gets title as a C string, so the text ends at its first NUL. The extra byte
        // leaves room for a NUL after a full field.
        char title[PACKAGE_TITLE_SIZE + 1];
        ReadTitleField(m_file, title);
        std::u16string wideTitle;
        if (!GbkToTitle(title, wideTitle))
            return Fail(strError, "title field is not GBK text");
        m_title = Utf16ToUtf8(wideTitle);
        std::vector<unsigned char> text;
        // Every result other than MANIFEST_OK ends Load with its own message. m_nManifestAt
        // receives the block's offset, which list prints.
        switch (ReadManifest(m_file, text, &m_nManifestAt)) {
        case MANIFEST_OK: break;
        case MANIFEST_NO_BLOCK: return Fail(strError, "no manifest (not a package, or cut short)");
        case MANIFEST_BEYOND_FILE: return Fail(strError, "manifest block larger than the file");
        case MANIFEST_TOO_LONG: return Fail(strError, "manifest length impossible for its block");
        case MANIFEST_BAD_LENGTH: return Fail(strError, "manifest does not inflate to its length");
        }
        // The entry count comes from the manifest text parsed here.
        m_ini.LoadFromBuffer(text.data(), int(text.size()));
        int nCount = m_ini.GetFileCount();
        // The solid reader is opened only when the manifest describes that form. A null m_pSolid
        // selects the per-record walk in every method below.
        if (IsSolidManifest(m_ini)) {
            m_pSolid.reset(new SolidWalk);
            SolidResult solid = m_pSolid->Open(m_file, m_ini, nCount);
            if (solid != SOLID_OK) return Fail(strError, SolidResultText(solid));
        }
        // A negative count gives zero entries, so the vector is never sized from it.
        m_entries.resize(size_t(nCount > 0 ? nCount : 0));
        for (int i = 0; i < nCount; ++i) ReadPackageEntry(m_ini, i, m_entries[size_t(i)]);
        m_version = Utf16ToUtf8(ReadPackageVersion(m_ini));
        return true;
    }

    // The installer's checks of entry i before it creates anything, in its
    // order; false with a message on the first fault. Entry 0, the installer
    // itself, is never read. Called for every entry in order.
    bool CheckEntry(size_t i, std::string& strError)
    {
        const PackageEntry& e = m_entries[i];
        // Returning before m_paths.Add keeps the stub's own name from ever clashing with a packed
        // file.
        if (i == 0) return true;
        // Each entry must carry its own position as its index: entry 3 with index 4 fails here.
        if (e.nIndex != int(i)) return Fail(strError, Name(i) + ": index " + std::to_string(e.nIndex));
        NameRule rule = CheckEntryPath(e.strRelativePath, e.strFileName);
        if (rule != NAME_OK)
            return Fail(strError, Name(i) + ": path leads out of the installation folder or cannot be a path on Windows: " +
                                      NameRuleText(rule));
        int nOther = 0;
        // m_paths holds entries 1.. in order, so nOther counts from zero among them and +1 makes
        // it an entry number. A clash with the first packed file reports entry 1.
        if (!m_paths.Add(e.strRelativePath, e.strFileName, &nOther))
            return Fail(strError, Name(i) + ": same file on Windows as " + Name(size_t(nOther) + 1));
        // In the solid form no entry has a record of its own, so only the per-record form checks
        // the record's position.
        if (!m_pSolid && !IsRecordInPackage(m_file, e.nFilePos))
            return Fail(strError, Name(i) + ": record outside the package");
        return true;
    }

    // CheckEntry, then the record's every chunk inflated.
    bool Check(size_t i, std::string& strError)
    {
        if (!CheckEntry(i, strError)) return false;
        if (i == 0) return true;
        const PackageEntry& e = m_entries[i];
        DiscardChunks discard;
        // The solid reader takes only the entry, since its streams are shared by all files. The
        // record walk reads the entry's own record from m_file.
        RecordResult result = m_pSolid ? m_pSolid->Walk(e, discard) : m_walk.Walk(m_file, e, discard);
        return Explain(i, result, strError);
    }

    // Every stream decoded to its end: also when no file holds a byte.
    bool CheckStreams(std::string& strError)
    {
        // Packages that are not solid have nothing left to finish. Passing m_entries.size() as the
        // index makes Explain name the fault "streams".
        return !m_pSolid || Explain(m_entries.size(), m_pSolid->Finish(), strError);
    }

    const SolidWalk* Solid() const { return m_pSolid.get(); }

    const std::string& Title() const { return m_title; }
    const std::string& Version() const { return m_version; }  // empty: none
    DWORD ManifestAt() const { return m_nManifestAt; }
    DWORD End() const { return m_file.GetEnd(); }
    const std::vector<PackageEntry>& Entries() const { return m_entries; }

private:
    // What a walk's result says about entry i (or, past the last entry, the streams).
    bool Explain(size_t i, RecordResult result, std::string& strError)
    {
        std::string name = i < m_entries.size() ? Name(i) : "streams";
        // Both walkers expose their counters through WalkFacts, so the messages below read the
        // walker that produced result.
        const WalkFacts& walk = m_pSolid ? static_cast<const WalkFacts&>(*m_pSolid) : m_walk;
        // Solid streams are reported by piece, records by chunk.
        const char* pszPiece = m_pSolid ? ": piece " : ": chunk ";
        switch (result) {
        case RECORD_OK:
        // RECORD_ENDED counts as success, just as RECORD_OK does.
        case RECORD_ENDED:
            return true;
        case RECORD_OUTSIDE:
            return Fail(strError, name + ": record outside the package");
        case RECORD_TOO_MANY:
            return Fail(strError, name + ": " + std::to_string(walk.GetChunkCount()) +
                                      " chunks cannot fit in the rest of the package");
        case RECORD_SHORT_BLOCK:
            return Fail(strError, name + pszPiece + std::to_string(walk.GetChunk()) +
                                      (m_pSolid ? ": its stream is cut short" : ": block cut short"));
        case RECORD_INFLATE:
            return Fail(strError, name + pszPiece + std::to_string(walk.GetChunk()) +
                                      (m_pSolid ? ": its stream is damaged or longer than its size"
                                                : ": does not inflate to its " + std::to_string(walk.GetSrcLen()) + " bytes"));
        // This is the only case that falls through to the length message: the inflated total of
        // the chunks differs from the manifest's filesourcelen.
        case RECORD_BAD_LENGTH:
            break;
        }
        return Fail(strError, name + ": chunks hold " + std::to_string(walk.GetCalcSrcLen()) +
                                  " bytes, manifest says " + std::to_string(m_entries[i].nSourceLen));
    }

    std::string Name(size_t i) const
    {
        const PackageEntry& e = m_entries[i];
        // relativepath already ends in "\", so entry 2 with "bin\" and "a.dll" reads "entry 2
        // (bin\a.dll)".
        return "entry " + std::to_string(i) + " (" + Utf16ToUtf8(e.strRelativePath) + Utf16ToUtf8(e.strFileName) + ")";
    }

    // Prefixes the package path and returns false, so a caller can return the call directly.
    bool Fail(std::string& strError, const std::string& msg)
    {
        strError = m_path + ": " + msg;
        return false;
    }

    std::string m_path;
    PackageFile m_file;
    KxIniFile m_ini;
    std::string m_title;
    std::string m_version;
    // Offset of the manifest block, set by ReadManifest during Load.
    DWORD m_nManifestAt = 0;
    std::vector<PackageEntry> m_entries;
    RecordWalk m_walk;
    std::unique_ptr<SolidWalk> m_pSolid;  // the solid form's reader, when the manifest describes it
    // Filled only by CheckEntry, so a second pass over the same entries would report each one as
    // its own duplicate.
    EntryPathSet m_paths;  // entries 1.. in order, as CheckEntry meets them
};

bool OnePackage(const Args& args, const char* pszCommand, std::string& path, int& nStatus)
{
    // Exactly one argument, and it must not look like an option. Anything else sets usage status 2
    // through Error.
    if (args.size() != 1 || args[0].empty() || args[0][0] == '-') {
        nStatus = Error(std::string(pszCommand) + ": one package file expected (kxpack --help)", 2);
        return false;
    }
    path = args[0];
    return true;
}

}  // namespace

// Loads the package, compares the title, and runs CheckEntry over every entry, but inflates
// nothing. The title is compared as UTF-8 after the GBK round trip, so the text asked for must
// come back byte for byte.
bool ReadBackPackage(const std::string& path, const std::string& title, std::string& strError)
{
    Package package(path);
    if (!package.Load(strError)) return false;
    if (package.Title() != title) {
        strError = path + ": the title reads back as '" + package.Title() + "'";
        return false;
    }
    // Index 0 is included and passes at once inside CheckEntry.
    for (size_t i = 0; i < package.Entries().size(); ++i)
        if (!package.CheckEntry(i, strError)) return false;
    return true;
}

int ListCommand(const Args& args)
{
    std::string path, strError;
    int nStatus = 0;
    if (!OnePackage(args, "list", path, nStatus)) return nStatus;
    Package package(path);
    if (!package.Load(strError)) return Error(strError);
    printf("title: %s\n", package.Title().c_str());
    printf("version: %s\n", package.Version().empty() ? "none" : package.Version().c_str());
    // The manifest block runs from ManifestAt up to the trailer. A 5,000,000-byte file with the
    // block at 4,990,000 and a 144-byte trailer prints 9856 bytes.
    printf("manifest: %lu bytes at %lu\n", (unsigned long)(package.End() - PACKAGE_TRAILER_SIZE - package.ManifestAt()),
           (unsigned long)package.ManifestAt());
    // Printed only for the solid form.
    if (const SolidWalk* pSolid = package.Solid())
        printf("solid: %zu LZMA streams, segments of %llu bytes\n", pSolid->GetStreamCount(), pSolid->GetSegment());
    printf("entries: %zu\n", package.Entries().size());
    printf("%6s %10s %10s %10s  %s\n", "index", "filepos", "size", "packed", "path");
    for (const PackageEntry& e : package.Entries())
        printf("%6d %10d %10d %10d  %s%s\n", e.nIndex, e.nFilePos, e.nSourceLen, e.nZipLen,
               Utf16ToUtf8(e.strRelativePath).c_str(), Utf16ToUtf8(e.strFileName).c_str());
    return 0;
}

int VerifyCommand(const Args& args)
{
    std::string path, strError;
    int nStatus = 0;
    if (!OnePackage(args, "verify", path, nStatus)) return nStatus;
    Package package(path);
    if (!package.Load(strError)) return Error(strError);
    // Check runs CheckEntry first, so verify also rejects bad paths and duplicate names before it
    // inflates anything. It stops at the first fault.
    for (size_t i = 0; i < package.Entries().size(); ++i)
        if (!package.Check(i, strError)) return Error(strError);
    // Runs after all entries, so every solid stream must still decode to its end even when the
    // files used none of its bytes.
    if (!package.CheckStreams(strError)) return Error(strError);
    printf("%s: %zu entries, all lengths right\n", path.c_str(), package.Entries().size());
    return 0;
}

}  // namespace kxpack
