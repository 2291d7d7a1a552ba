// KxIniFile: an INI text held in memory as sections of key/value pairs.
//
// Section names and keys are found regardless of letter case (they are stored
// lower-cased and trimmed); values keep their case and are trimmed. Lines end
// with CR LF only. A section header seen a second time (in any case) opens
// nothing: the keys below it are dropped, the first section's values stay.
#pragma once

#include "kxlock.h"
#include "kxstring.h"

class KxSection {
public:
    explicit KxSection(const KxStringW& name);

    // Stores the trimmed value under the lower-cased, trimmed key, replacing an
    // earlier value.
    void SetValue(const KxStringW& key, const KxStringW& value);
    // True when the key exists; out becomes its value, else the trimmed default.
    bool GetValue(const KxStringW& key, KxStringW& out, const KxStringW& def) const;
    const KxStringW& GetName() const { return m_strName; }
    int GetValueCount() const { return m_mapValues.GetCount(); }

private:
    KxStringW m_strName;
    KxMap<KxStringW, const KxStringW&, KxStringW, const KxStringW&> m_mapValues;
};

class KxIniFile {
public:
    KxIniFile();
    ~KxIniFile();
    KxIniFile(const KxIniFile&) = delete;
    KxIniFile& operator=(const KxIniFile&) = delete;

    // Bytes FF FE then UTF-16LE text, or else text in the ANSI code page (up to
    // the first zero byte). Parses into this document; returns 0.
    int LoadFromBuffer(const void* bytes, int length);

    // Null texts count as empty. Found: out is the value, returns true. Not
    // found: out is the default (trimmed when the section exists), false.
    bool GetString(const KXCHAR* section, const KXCHAR* key, const KXCHAR* def, KxStringW& out);
    // The value as a signed decimal integer (clamped to 32 bits); 0 when absent.
    int GetInt(const KXCHAR* section, const KXCHAR* key);
    // Section "FileCount", key "Count": the manifest's entry count, else 0.
    int GetFileCount();
    int GetSectionCount();

private:
    void ParseText(const KXCHAR* text);
    void ParseLine(KxStringW line, KxStringW& current);
    static int ParseInt(const KXCHAR* text);

    // Key: the section name lower-cased and trimmed. Its lock guards the document.
    KxLckMap<KxStringW, const KxStringW&, KxSection*, KxSection*> m_mapSections;
};
