/*
 * Builds the string helpers on the C library's formatting, comparison and character routines. Case
 * conversion and path fixing work in place, and their get... counterparts copy the input and call
 * the in-place version. The path splitters search from the right for the last separator or dot, so
 * they cut text without looking at the file system. printableText walks outside text one UTF-8
 * sequence at a time and relies on utf8Sequence to tell it how far to step.
 */
#include "core/strings/StringUtils.h"

#include <algorithm>
#include <cctype>
#include <cstdarg>
#include <cstdint>
#include <cstdio>
#include <strings.h>

namespace vorn::mox2 {

// Formats into a stack buffer first and allocates only for longer results: 255 characters still
// fit with their terminator, while 256 take a second pass into a string of 257. A formatting error
// gives an empty string.
std::string formatString(const char* format, ...)
{
    char small[256];
    va_list args;
    va_start(args, format);
    // The first vsnprintf uses up args, so the second pass needs its own copy taken beforehand;
    // each return path has to end it.
    va_list again;
    va_copy(again, args);
    const int needed = std::vsnprintf(small, sizeof small, format, args);
    va_end(args);
    if (needed < 0) {
        va_end(again);
        return std::string();
    }
    if (static_cast<size_t>(needed) < sizeof small) {
        va_end(again);
        return std::string(small, static_cast<size_t>(needed));
    }
    // The extra character holds the terminator vsnprintf writes; the resize below drops it again.
    std::string out(static_cast<size_t>(needed) + 1, '\0');
    std::vsnprintf(out.data(), out.size(), format, again);
    va_end(again);
    out.resize(static_cast<size_t>(needed));
    return out;
}

int compareIgnoreCase(const std::string& a, const std::string& b)
{
    return strcasecmp(a.c_str(), b.c_str());
}

int compareIgnoreCase(const std::string& a, const std::string& b, int count)
{
    // A negative count would turn into a huge size_t in the cast below. Comparing no characters
    // counts as equal.
    if (count <= 0)
        return 0;
    return strncasecmp(a.c_str(), b.c_str(), static_cast<size_t>(count));
}

bool equalsIgnoreCase(const std::string& a, const std::string& b)
{
    return strcasecmp(a.c_str(), b.c_str()) == 0;
}

bool equalsIgnoreCase(const std::string& a, const std::string& b, int count)
{
    return compareIgnoreCase(a, b, count) == 0;
}

void setUpperCase(std::string& s)
{
    // toupper is undefined for negative values other than EOF, so bytes above 0x7F go through
    // unsigned char first.
    for (char& c : s)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
}

void setLowerCase(std::string& s)
{
    for (char& c : s)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
}

std::string getUpperCase(const std::string& s)
{
    std::string out(s);
    setUpperCase(out);
    return out;
}

std::string getLowerCase(const std::string& s)
{
    std::string out(s);
    setLowerCase(out);
    return out;
}

namespace {
size_t lastSeparator(const std::string& path)
{
    return path.find_last_of("/\\");
}
} // namespace

// Returns the text after the last dot, without the dot: "a.tar.gz" gives "gz". A name that ends in
// a dot and a path with no dot both give an empty string.
std::string extractFileExt(const std::string& path)
{
    const size_t dot = path.rfind('.');
    if (dot == std::string::npos)
        return std::string();
    return path.substr(dot + 1);
}

std::string extractFileName(const std::string& path)
{
    const size_t sep = lastSeparator(path);
    if (sep == std::string::npos)
        return path;
    return path.substr(sep + 1);
}

// Only the closing separator becomes the delimiter; earlier ones stay as they were, so "a\b/c.txt"
// with '/' gives "a\b/". Without a separator the result is empty.
std::string extractFilePath(const std::string& path, char delimiter)
{
    const size_t sep = lastSeparator(path);
    if (sep == std::string::npos)
        return std::string();
    std::string out = path.substr(0, sep);
    out += delimiter;
    return out;
}

// The directory is removed first, so a dot in a folder name cannot be taken for the extension:
// "v1.2/readme" gives "readme".
std::string extractFileNameWithoutExt(const std::string& path)
{
    std::string name = extractFileName(path);
    const size_t dot = name.rfind('.');
    if (dot != std::string::npos)
        name.resize(dot);
    return name;
}

std::string extractEverythingExceptExt(const std::string& path)
{
    std::string out = getFixPathDelimiters(path, '/');
    const size_t dot = out.rfind('.');
    if (dot != std::string::npos)
        out.resize(dot);
    return out;
}

void fixPathDelimiters(std::string& path, char delimiter)
{
    for (char& c : path)
        if (c == '/' || c == '\\')
            c = delimiter;
}

void fixPath(std::string& path, char delimiter)
{
    // An empty path stays empty; adding a delimiter would turn it into the root directory.
    if (path.empty())
        return;
    fixPathDelimiters(path, delimiter);
    if (path.back() != delimiter)
        path += delimiter;
}

std::string getFixPath(const std::string& path, char delimiter)
{
    std::string out(path);
    fixPath(out, delimiter);
    return out;
}

std::string getFixPathDelimiters(const std::string& path, char delimiter)
{
    std::string out(path);
    fixPathDelimiters(out, delimiter);
    return out;
}

// Mixes each character into the hash with shifts that vary by position. Both "a" and "A" enter as
// 65, shifted by 16 and then right by 14, which gives 260; an empty string gives 0.
unsigned int calcStringHashValueNoCase(const std::string& s)
{
    uint32_t h = 0;
    uint32_t p = 0x9BA2;
    uint32_t q = 0x38462;
    // Hash up to the first zero byte, like every other string function here.
    const char* text = s.c_str();
    for (uint32_t i = 0; text[i] != '\0'; ++i) {
        // Sign extension is part of the result: bytes above 0x7F enter the sum as negative
        // numbers, whether or not plain char is signed.
        int32_t c = static_cast<signed char>(text[i]);
        if (c >= 'a' && c <= 'z')
            c -= 32;
        // The masks keep this shift between 9 and 23 and the next between 12 and 18, so neither
        // reaches the 32-bit width.
        const uint32_t a = (q & 7) - (p & 7) + 16;
        const uint32_t b = (p & 3) - (q & 3) + 15;
        q -= 0x76DCBACCu;
        p += 0x57542289u;
        uint32_t v = ((h << b) + (static_cast<uint32_t>(c) << a)) >> 14;
        v |= i;
        h += v;
    }
    return h + (h >> 16);
}

namespace {

// Length of the well-formed UTF-8 sequence at text[i] (1 to 4), or 0 when the
// bytes there are not one; `code` receives its code point.
size_t utf8Sequence(std::string_view text, size_t i, uint32_t& code)
{
    // The index i must be inside the text, since the lead byte is read unchecked. The bytes E2 82
    // AC start with code 0x2, which grows to 0x82 and then to 0x20AC, with length 3.
    const auto byte = [&](size_t k) { return static_cast<unsigned char>(text[k]); };
    const unsigned char lead = byte(i);
    size_t length = 0;
    uint32_t low = 0; // smallest code point of that length: no overlong forms
    if (lead < 0x80)
        length = 1, code = lead;
    else if (lead >= 0xC2 && lead <= 0xDF)
        length = 2, code = lead & 0x1Fu, low = 0x80;
    else if (lead >= 0xE0 && lead <= 0xEF)
        length = 3, code = lead & 0x0Fu, low = 0x800;
    else if (lead >= 0xF0 && lead <= 0xF4)
        length = 4, code = lead & 0x07u, low = 0x10000;
    else
        return 0;
    if (text.size() - i < length)
        return 0;
    for (size_t k = 1; k < length; ++k) {
        if ((byte(i + k) & 0xC0u) != 0x80u)
            return 0;
        code = (code << 6) | (byte(i + k) & 0x3Fu);
    }
    // Rejects what the lead byte alone cannot rule out: overlong forms, values past the Unicode
    // range and UTF-16 surrogates.
    if (code < low || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF))
        return 0;
    return length;
}

} // namespace

std::string printableText(std::string_view text, size_t maxCharacters)
{
    std::string out;
    out.reserve(std::min(text.size(), maxCharacters * 4) + 32);
    size_t characters = 0;
    size_t i = 0;
    while (i < text.size()) {
        // Checked only while text remains, so a text of exactly maxCharacters characters comes
        // back without the cut mark.
        if (characters == maxCharacters)
            return out + "...[cut, " + std::to_string(text.size()) + " bytes]";
        uint32_t code = 0;
        const size_t length = utf8Sequence(text, i, code);
        if (length == 0 || code < 0x20 || (code >= 0x7F && code <= 0x9F)) {
            out += '?';
            // A malformed byte is skipped alone so that decoding can pick up again at the next
            // one; a control character is skipped whole, so a two-byte C1 code yields one '?'.
            i += length == 0 ? 1 : length;
        } else {
            out.append(text.substr(i, length));
            i += length;
        }
        ++characters;
    }
    return out;
}

} // namespace vorn::mox2
