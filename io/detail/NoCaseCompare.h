#pragma once
// LOCAL SEAM (core): the case-insensitive string ordering belongs to the
// core string helpers. Until core provides vorn::mox2::NoCaseStringCompare,
// io uses this one; on integration make the alias below point at core's.

#include <string>
#include <strings.h>

namespace vorn::mox2::io {

namespace detail {
struct NoCaseStringCompare {
    bool operator()(const std::string& a, const std::string& b) const
    {
        return strcasecmp(a.c_str(), b.c_str()) < 0;
    }
};
} // namespace detail

using NoCaseStringCompare = detail::NoCaseStringCompare;

} // namespace vorn::mox2::io
