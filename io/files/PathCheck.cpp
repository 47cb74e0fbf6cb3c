/*
 * Walks a path component by component to decide whether it stays below its root, and rebuilds an
 * accepted entry name in one canonical spelling. The rebuild relies on the check having passed
 * first, while the test for a single component stands alone. The functions work on the text and do
 * not touch the disk.
 */
#include "io/files/PathCheck.h"

#include <utility>

namespace vorn::mox2::io {

bool isPathInsideRoot(const std::string& path)
{
    if (path.empty() || path.find('\0') != std::string::npos)
        return false;
    if (path[0] == '/' || path[0] == '\\')
        return false;
    if (path.size() >= 2 && path[1] == ':')
        return false;
    int depth = 0;
    size_t start = 0;
    bool first = true;
    while (start <= path.size()) {
        size_t end = path.find_first_of("/\\", start);
        if (end == std::string::npos)
            end = path.size();
        const std::string part = path.substr(start, end - start);
        if (first && part == "~")
            return false;
        first = false;
        if (part == "..") {
            // For "a/../../b" the depth goes 1, 0, -1, so the path is refused at the second "..",
            // even though "b" would raise it again.
            if (--depth < 0)
                return false;
        } else if (!part.empty() && part != ".") {
            // Empty parts, as in "a//b", and "." lead nowhere and leave the depth alone.
            ++depth;
        }
        start = end + 1;
    }
    return true;
}

bool normaliseEntryName(std::string& name)
{
    if (!isPathInsideRoot(name))
        return false;
    std::string out;
    size_t start = 0;
    while (start <= name.size()) {
        size_t end = name.find_first_of("/\\", start);
        if (end == std::string::npos)
            end = name.size();
        const std::string part = name.substr(start, end - start);
        if (part == "..") {
            // isPathInsideRoot saw that a component is there to climb over.
            const size_t slash = out.rfind('/');
            // "a/b" shrinks to "a", and "a", which has no slash, to nothing.
            out.resize(slash == std::string::npos ? 0 : slash);
        } else if (!part.empty() && part != ".") {
            if (!out.empty())
                out += '/';
            out += part;
        }
        start = end + 1;
    }
    // "a/.." passes the check but cancels out to an empty name.
    if (out.empty())
        return false;
    name = std::move(out);
    return true;
}

bool isValidPathName(const std::string& name)
{
    if (name.empty() || name.size() > 64 || name == "." || name == "..")
        return false;
    for (char c : name) {
        const bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' ||
                        c == '-' || c == '.';
        if (!ok)
            return false;
    }
    return true;
}

} // namespace vorn::mox2::io
