/*
 * Parses INI text into a map of KxSection objects keyed by normalized name. LoadFromBuffer turns
 * the bytes into a zero-terminated UTF-16 buffer, ParseText splits it at CR LF, and ParseLine
 * opens sections or stores key=value pairs in the current one. Parsing, lookups and the destructor
 * take the section map's lock. The document owns its sections and deletes them.
 */
#include "kxini.h"

#include <limits.h>
#include <string.h>

#include <vector>

namespace {

KxStringW Normalized(const KxStringW& name)
{
    KxStringW result(name);
    result.MakeLower();
    result.TrimLeft();
    result.TrimRight();
    return result;
}

KxStringW Trimmed(const KxStringW& text)
{
    KxStringW result(text);
    result.TrimLeft();
    result.TrimRight();
    return result;
}

int Find(const KxStringW& text, KXCHAR c)
{
    const KXCHAR* p = text;
    for (int i = 0; i < text.GetLength(); i++)
        if (p[i] == c) return i;
    return -1;
}

}  // namespace

// KxSection ------------------------------------------------------------------

KxSection::KxSection(const KxStringW& name) : m_strName(name) {}

void KxSection::SetValue(const KxStringW& key, const KxStringW& value)
{
    // Keys collide after lower-casing and trimming, so " Key " and "key" share one value, and a
    // later line replaces an earlier one.
    m_mapValues[Normalized(key)] = Trimmed(value);
}

bool KxSection::GetValue(const KxStringW& key, KxStringW& out, const KxStringW& def) const
{
    if (m_mapValues.Lookup(Normalized(key), out)) return true;
    out = Trimmed(def);
    return false;
}

// KxIniFile ------------------------------------------------------------------

KxIniFile::KxIniFile() { m_mapSections.InitHashTable(571); }

KxIniFile::~KxIniFile()
{
    KxAutoLocker lock(&m_mapSections);
    for (auto* a = m_mapSections.GetFirstAssoc(); a; a = m_mapSections.GetNextAssoc(a)) delete a->value;
    m_mapSections.RemoveAll();
}

int KxIniFile::LoadFromBuffer(const void* bytes, int length)
{
    const unsigned char* b = static_cast<const unsigned char*>(bytes);
    // A null buffer or a negative length is parsed as empty text.
    if (!b || length < 0) length = 0;
    std::vector<KXCHAR> text;
    if (length >= 2 && b[0] == 0xFF && b[1] == 0xFE) {
        // UTF-16LE; an odd last byte is no whole unit and is dropped.
        int units = (length - 2) / 2;
        // The extra unit is the terminating zero. For example, the 7 bytes FF FE 41 00 42 00 43
        // give the 2 units "AB", and the last byte is dropped.
        text.assign(units + 1, 0);
        for (int i = 0; i < units; i++) text[i] = static_cast<KXCHAR>(b[2 + 2 * i] | b[3 + 2 * i] << 8);
    } else {
        // ANSI code page text up to the first zero byte; every byte gives at
        // most one unit, so length + 1 units always hold it and a terminator.
        const void* zero = length ? memchr(b, 0, length) : nullptr;
        int n = zero ? static_cast<int>(static_cast<const unsigned char*>(zero) - b) : length;
        text.assign(static_cast<size_t>(length) + 1, 0);
        // The conversion need not write a terminator: the buffer was zeroed beforehand, so the
        // text stays terminated.
        if (n > 0) MultiByteToWideChar(CP_ACP, 0, reinterpret_cast<const char*>(b), n, text.data(), length + 1);
    }
    ParseText(text.data());
    return 0;
}

void KxIniFile::ParseText(const KXCHAR* text)
{
    KxAutoLocker lock(&m_mapSections);
    KxStringW current;
    const KXCHAR* line = text;
    const KXCHAR* p = text;
    for (;;) {
        // A lone CR or LF stays inside the line; only the pair ends it.
        if (*p != 0 && !(p[0] == '\r' && p[1] == '\n')) {
            p++;
            continue;
        }
        // The last line is parsed even when no CR LF follows it.
        ParseLine(KxStringW(line, static_cast<int>(p - line)), current);
        if (*p == 0) break;
        p += 2;
        line = p;
    }
}

void KxIniFile::ParseLine(KxStringW line, KxStringW& current)
{
    line.TrimLeft();
    line.TrimRight();
    if (line.IsEmpty()) return;
    if (line.GetAt(0) == '[') {
        KxStringW name = line.Mid(1, line.GetLength() - 1);
        // For example, "[ Main ]" gives " Main " once its last unit is cut, and "Main" after
        // trimming.
        if (Find(line, ']') >= 0) name = name.Left(name.GetLength() - 1);
        name.TrimLeft();
        name.TrimRight();
        KxStringW key = Normalized(name);
        KxSection* section = nullptr;
        if (m_mapSections.Lookup(key, section)) {
            // A repeated header: its keys are dropped up to the next new header.
            current.Empty();
        } else {
            m_mapSections[key] = new KxSection(name);
            current = name;
        }
        return;
    }
    int eq = Find(line, '=');
    // Skipped: lines before any section, comments starting with ';', lines without '=', and lines
    // under a repeated header.
    if (current.IsEmpty() || line.GetAt(0) == ';' || eq < 0) return;
    KxSection* section = nullptr;
    // The key is the text before the first '=' and the value is everything after it, so "a=b=c"
    // stores "b=c" under "a".
    if (m_mapSections.Lookup(Normalized(current), section))
        section->SetValue(line.Left(eq), line.Mid(eq + 1, line.GetLength() - eq - 1));
}

bool KxIniFile::GetString(const KXCHAR* section, const KXCHAR* key, const KXCHAR* def, KxStringW& out)
{
    KxStringW defText(def);
    // out keeps the untrimmed default when the section is missing.
    out = defText;
    KxStringW name = Normalized(KxStringW(section));
    KxAutoLocker lock(&m_mapSections);
    KxSection* found = nullptr;
    if (!m_mapSections.Lookup(name, found)) return false;
    return found->GetValue(KxStringW(key), out, defText);
}

int KxIniFile::ParseInt(const KXCHAR* text)
{
    while (*text && KxIsSpace(*text)) text++;
    bool negative = *text == '-';
    if (*text == '-' || *text == '+') text++;
    long long value = 0;
    // Digits stop at the first non-digit. The value is held at INT_MAX + 1, so "-2147483648"
    // reaches INT_MIN while larger magnitudes clamp.
    for (; *text >= '0' && *text <= '9'; text++) {
        value = value * 10 + (*text - '0');
        if (value > static_cast<long long>(INT_MAX) + 1) value = static_cast<long long>(INT_MAX) + 1;
    }
    if (negative) value = -value;
    if (value > INT_MAX) return INT_MAX;
    if (value < INT_MIN) return INT_MIN;
    return static_cast<int>(value);
}

int KxIniFile::GetInt(const KXCHAR* section, const KXCHAR* key)
{
    KxStringW value;
    // The default text is never parsed: an absent value returns 0, and a present non-numeric one
    // also parses to 0.
    return GetString(section, key, KXT("#error"), value) ? ParseInt(value) : 0;
}

int KxIniFile::GetFileCount()
{
    KxStringW value;
    return GetString(KXT("FileCount"), KXT("Count"), KXT("error"), value) ? ParseInt(value) : 0;
}

int KxIniFile::GetSectionCount()
{
    KxAutoLocker lock(&m_mapSections);
    return m_mapSections.GetCount();
}
