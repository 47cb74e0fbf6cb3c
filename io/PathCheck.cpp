/*
 * Walks a path component by component and refuses it as soon as its running depth falls below the
 * start.
 */
#include "io/PathCheck.h"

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
            // The test comes at each "..", not at the end: "a/../../b" counts 1, 0, -1 and is
            // refused, though b would bring the total back to 0.
            if (--depth < 0)
                return false;
        } else if (!part.empty() && part != ".") {
            ++depth;
        }
        start = end + 1;
    }
    return true;
}

} // namespace vorn::mox2::io
