#pragma once
// String helpers shared by every library: printf-style formatting,
// ASCII case-insensitive comparison and case conversion, and file-path
// splitting that accepts both '/' and '\\' as separators.

#include <string>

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

// Ordering of std::map / std::multimap keys without regard to ASCII case.
struct NoCaseStringCompare {
    bool operator()(const std::string& a, const std::string& b) const { return compareIgnoreCase(a, b) < 0; }
};

} // namespace vorn::mox2
