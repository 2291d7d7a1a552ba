// Formatted printing into UTF-16 text and the debugger output, Linux.
//
// The wide printing follows the Windows runtime, which the portable callers
// are written for: in a wide format %s and %c take wide text and characters,
// %S, %hs and %hc narrow ones, %ls and %lc wide ones; %I64, %ll and %I32 set
// the integer size. Numbers are formatted by snprintf.
#include <stdio.h>
#include <string.h>
#include <unistd.h>

#include <string>

#include "kxposix_internal.h"

namespace {

// Collects output into a caller buffer of count units. Whatever does not fit is dropped, but the
// loss is recorded.
class WideSink {
public:
    WideSink(WCHAR* buffer, size_t count) : m_buffer(buffer),
                                            m_count(count) {}
    void Put(WCHAR c)
    {
        if (m_written < m_count)
            m_buffer[m_written++] = c;
        else
            m_cut = true;
    }
    void PutAscii(const char* s)
    {
        while (*s) Put(static_cast<unsigned char>(*s++));
    }
    void Pad(int n, WCHAR c)
    {
        for (; n > 0; n--) Put(c);
    }
    // With count 5, "hello" fills the buffer, gets no terminator and returns 5. "hello!" keeps
    // "hello" and returns -1.
    int Finish()
    {
        if (m_written < m_count) m_buffer[m_written] = 0;
        return m_cut ? -1 : static_cast<int>(m_written);
    }

private:
    WCHAR* m_buffer;
    size_t m_count;
    size_t m_written = 0;
    bool m_cut = false;
};

// Text with width and precision; left-aligned with the "-" flag.
void PutText(WideSink& out, const std::u16string& text, bool left, int width, int precision)
{
    // Precision caps how many characters are taken and width pads with spaces, so "abcdef" with
    // width 6 and precision 3 gives "   abc".
    size_t n = precision >= 0 && static_cast<size_t>(precision) < text.size() ? precision : text.size();
    int pad = width > static_cast<int>(n) ? width - static_cast<int>(n) : 0;
    if (!left) out.Pad(pad, u' ');
    for (size_t i = 0; i < n; i++) out.Put(text[i]);
    if (left) out.Pad(pad, u' ');
}

// The first call asks for the length including the terminator, which is dropped afterwards. A
// failed conversion yields empty text.
std::u16string NarrowText(const char* s)
{
    if (!s) return u"(null)";
    int n = MultiByteToWideChar(CP_ACP, 0, s, -1, nullptr, 0);
    std::u16string text(n > 0 ? n : 1, u'\0');
    MultiByteToWideChar(CP_ACP, 0, s, -1, &text[0], n);
    text.resize(n > 0 ? n - 1 : 0);
    return text;
}

}  // namespace

int _vsnwprintf(WCHAR* buffer, size_t count, const WCHAR* format, va_list args)
{
    WideSink out(buffer, count);
    // Characters other than % are copied as they are. Each % starts a conversion whose flags are
    // collected into conv, so that numbers can be passed on to snprintf.
    for (const WCHAR* p = format; *p; p++) {
        if (*p != u'%') {
            out.Put(*p);
            continue;
        }
        // %[flags][width][.precision][size]type
        std::string conv = "%";
        const WCHAR* start = p++;
        while (*p && *p < 0x80 && strchr("-+ #0", static_cast<char>(*p))) conv += static_cast<char>(*p++);
        bool left = conv.find('-') != std::string::npos;
        int width = 0;
        if (*p == u'*') {
            width = va_arg(args, int);
            // A negative * width means left alignment, as in C printf.
            if (width < 0) left = true, width = -width;
            p++;
        } else {
            for (; *p >= u'0' && *p <= u'9'; p++) width = width * 10 + (*p - u'0');
        }
        int precision = -1;
        if (*p == u'.') {
            p++;
            precision = 0;
            if (*p == u'*') {
                precision = va_arg(args, int);
                p++;
            } else {
                for (; *p >= u'0' && *p <= u'9'; p++) precision = precision * 10 + (*p - u'0');
            }
        }
        int size = 0;  // -1 short/narrow, 1 long/wide, 2 64-bit
        if (*p == u'h')
            size = -1, p++;
        else if (p[0] == u'l' && p[1] == u'l')
            size = 2, p += 2;
        else if (*p == u'l' || *p == u'w')
            size = 1, p++;
        else if (p[0] == u'I' && p[1] == u'6' && p[2] == u'4')
            size = 2, p += 3;
        else if (p[0] == u'I' && p[1] == u'3' && p[2] == u'2')
            size = 0, p += 3;
        else if (*p == u'z' || *p == u'I')
            size = sizeof(size_t) == 8 ? 2 : 0, p++;
        char numSpec[64];
        char num[128];
        switch (*p) {
        case u'%': out.Put(u'%'); break;
        case u'c':
        case u'C': {
            WCHAR c = static_cast<WCHAR>(va_arg(args, int));
            // %hc, and %C without a size, are narrow: the byte is converted through CP_ACP. %c and
            // %lc take the character as a wide unit.
            bool narrow = size < 0 || (*p == u'C' && size == 0);
            std::u16string text = narrow ? NarrowText(std::string(1, static_cast<char>(c)).c_str())
                                         : std::u16string(1, c);
            PutText(out, text, left, width, -1);
            break;
        }
        case u's':
        case u'S': {
            bool narrow = size < 0 || (*p == u'S' && size == 0);
            std::u16string text;
            if (narrow) {
                text = NarrowText(va_arg(args, const char*));
            } else {
                const WCHAR* s = va_arg(args, const WCHAR*);
                text = s ? std::u16string(s) : u"(null)";
            }
            PutText(out, text, left, width, precision);
            break;
        }
        case u'd':
        case u'i':
        case u'u':
        case u'x':
        case u'X':
        case u'o': {
            // Builds a narrow spec for snprintf, so "%05.3I64x" gives "%0*.*llx" with width 5 and
            // precision 3. A precision of -1 counts as none.
            snprintf(numSpec, sizeof numSpec, "%s*.*%s%c", conv.c_str(), size == 2 ? "ll" : "",
                     static_cast<char>(*p));
            bool isSigned = *p == u'd' || *p == u'i';
            if (size == 2) {
                if (isSigned)
                    snprintf(num, sizeof num, numSpec, width, precision, va_arg(args, long long));
                else
                    snprintf(num, sizeof num, numSpec, width, precision, va_arg(args, unsigned long long));
            } else {
                // Windows: long is 32 bits, so %ld takes an int-sized value.
                unsigned v = va_arg(args, unsigned);
                // %hd narrows with its sign, so 0xFFFF prints -1; %hu keeps 16 bits, so 0x12345
                // prints 9029.
                if (size < 0) v = isSigned ? static_cast<unsigned>(static_cast<int>(static_cast<short>(v))) : (v & 0xFFFF);
                if (isSigned)
                    snprintf(num, sizeof num, numSpec, width, precision, static_cast<int>(v));
                else
                    snprintf(num, sizeof num, numSpec, width, precision, v);
            }
            out.PutAscii(num);
            break;
        }
        case u'p':
            // Pointers print in upper-case hex, padded to two digits per byte of a pointer,
            // without "0x".
            snprintf(num, sizeof num, "%0*llX", static_cast<int>(sizeof(void*) * 2),
                     static_cast<unsigned long long>(reinterpret_cast<uintptr_t>(va_arg(args, void*))));
            out.PutAscii(num);
            break;
        case u'f':
        case u'e':
        case u'g':
        case u'E':
        case u'G':
            snprintf(numSpec, sizeof numSpec, "%s*.*%c", conv.c_str(), static_cast<char>(*p));
            snprintf(num, sizeof num, numSpec, width, precision < 0 ? 6 : precision, va_arg(args, double));
            out.PutAscii(num);
            break;
        default:
            // Not a conversion: printed as it stands.
            for (const WCHAR* q = start; q <= p && *q; q++) out.Put(*q);
            if (!*p) p--;
            break;
        }
    }
    return out.Finish();
}

int _snwprintf(WCHAR* buffer, size_t count, const WCHAR* format, ...)
{
    va_list args;
    va_start(args, format);
    int n = _vsnwprintf(buffer, count, format, args);
    va_end(args);
    return n;
}

// Formats into a buffer one longer than count, so the terminator vsnprintf writes never cuts the
// count-th character. With count 5, "hello" gives 5 bytes unterminated and returns 5, while
// "hello!" returns -1.
int _vsnprintf(char* buffer, size_t count, const char* format, va_list args)
{
    // The Windows form: no terminator when the output fills the buffer.
    std::string text(count + 1, '\0');
    int n = vsnprintf(&text[0], count + 1, format, args);
    if (n < 0) return -1;
    size_t copied = static_cast<size_t>(n) < count ? static_cast<size_t>(n) : count;
    memcpy(buffer, text.data(), copied);
    if (copied < count) buffer[copied] = 0;
    return static_cast<size_t>(n) <= count ? n : -1;
}

// Writes the text to standard error as UTF-8 and flushes it at once, so it stays in order with
// other output.
void OutputDebugStringW(LPCWSTR text)
{
    std::string bytes = KxUtf16ToUtf8(text, std::char_traits<WCHAR>::length(text));
    fputs(bytes.c_str(), stderr);
    fflush(stderr);
}

void OutputDebugStringA(LPCSTR text)
{
    fputs(text, stderr);
    fflush(stderr);
}
