#pragma once
// String helpers shared by every library: printf-style formatting,
// ASCII case-insensitive comparison and case conversion, file-path
// splitting that accepts both '/' and '\\' as separators, and outside text
// made fit to quote in a message.

#include <cstddef>
#include <string>
#include <string_view>

namespace vorn::mox2 {

// printf-style formatting. The result is never truncated: generated script
// lines (settings, ban lists) must keep every character.
std::string formatString(const char* format, ...) __attribute__((format(printf, 1, 2)));

int compareIgnoreCase(const std::string& a, const std::string& b);
int compareIgnoreCase(const std::string& a, const std::string& b, int count);
bool equalsIgnoreCase(const std::string& a, const std::string& b);
bool equalsIgnoreCase(const std::string& a, const std::string& b, int count);

void setUpperCase(std::string& s);
void setLowerCase(std::string& s);
std::string getUpperCase(const std::string& s);
std::string getLowerCase(const std::string& s);

std::string extractFileExt(const std::string& path);
std::string extractFileName(const std::string& path);
std::string extractFilePath(const std::string& path, char delimiter);
std::string extractFileNameWithoutExt(const std::string& path);
std::string extractEverythingExceptExt(const std::string& path);
void fixPathDelimiters(std::string& path, char delimiter);
void fixPath(std::string& path, char delimiter);
std::string getFixPath(const std::string& path, char delimiter);
std::string getFixPathDelimiters(const std::string& path, char delimiter);

unsigned int calcStringHashValueNoCase(const std::string& s);

// Outside text (a name from a file, a packet or the command line) as it may
// be quoted in a message for a terminal or a log: every control character
// (C0, DEL, C1) and every byte that is not well-formed UTF-8 becomes '?', so
// no escape sequence gets through; text of more than `maxCharacters`
// characters is cut after that many and marked "...[cut, <N> bytes]" with
// its full length.
inline constexpr size_t kQuotedTextLimit = 200;
std::string printableText(std::string_view text, size_t maxCharacters = kQuotedTextLimit);

// Ordering of std::map / std::multimap keys without regard to ASCII case.
struct NoCaseStringCompare {
    bool operator()(const std::string& a, const std::string& b) const { return compareIgnoreCase(a, b) < 0; }
};

} // namespace vorn::mox2
