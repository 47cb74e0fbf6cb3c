/*
 * Text helpers in three groups: formatting and case handling, path splitting, and a case-blind
 * hash. The get functions copy their argument and run the in-place version on the copy.
 * Comparisons and the hash work on C strings, so they stop at the first zero byte even if the
 * string goes on.
 */
#include "core/StringUtils.h"

#include <cctype>
#include <cstdarg>
#include <cstdint>
#include <cstdio>
#include <strings.h>

namespace vorn::mox2 {

std::string formatString(const char* format, ...)
{
    char small[256];
    va_list args;
    va_start(args, format);
    va_list again;
    // The first vsnprintf uses up args, so a second pass needs its own copy, which every exit path
    // must end.
    va_copy(again, args);
    const int needed = std::vsnprintf(small, sizeof small, format, args);
    va_end(args);
    if (needed < 0) {
        va_end(again);
        return std::string();
    }
    // The count leaves out the terminator: 255 characters fit in the buffer, while 256 need the
    // second pass.
    if (static_cast<size_t>(needed) < sizeof small) {
        va_end(again);
        return std::string(small, static_cast<size_t>(needed));
    }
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
    // A negative count would turn into a huge size_t; zero or less compares nothing and counts as
    // equal.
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
    // The cast to unsigned char is required: toupper is undefined for negative values other than
    // EOF, which plain char can yield.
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

// Only the last separator is replaced: a\b/c.txt with '/' gives a\b/, keeping the inner backslash.
// A path without a separator gives an empty string.
std::string extractFilePath(const std::string& path, char delimiter)
{
    const size_t sep = lastSeparator(path);
    if (sep == std::string::npos)
        return std::string();
    std::string out = path.substr(0, sep);
    out += delimiter;
    return out;
}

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
    // Empty stays empty; adding a delimiter would turn "no path" into the root.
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

// Letters a to z are folded to upper case first, so "a" and "A" both hash to 260: 65 << 16 >> 14
// is 260, and the final fold adds nothing. An empty string gives 0.
unsigned int calcStringHashValueNoCase(const std::string& s)
{
    uint32_t h = 0;
    uint32_t p = 0x9BA2;
    uint32_t q = 0x38462;
    // Hash up to the first zero byte, like every other string function here.
    const char* text = s.c_str();
    for (uint32_t i = 0; text[i] != '\0'; ++i) {
        int32_t c = static_cast<signed char>(text[i]);
        if (c >= 'a' && c <= 'z')
            c -= 32;
        // The masks keep this shift within 9 to 23 and the next within 12 to 18, so both are valid
        // for 32 bits.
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

} // namespace vorn::mox2
