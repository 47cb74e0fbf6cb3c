#pragma once
// The pinned tables of the behaviours' scores write each float as its exact
// hexadecimal form, so a row holds to the bit.

#include <cstdio>
#include <string>

namespace pinned {

inline std::string hexOf(float v)
{
    char out[32];
    std::snprintf(out, sizeof out, "%a", static_cast<double>(v));
    return out;
}

} // namespace pinned
