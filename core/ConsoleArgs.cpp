#include "core/ConsoleArgs.h"

namespace vorn::mox2 {

bool readConsoleFloats(const std::string& text, float* out, int count)
{
    if (count <= 0 || count > 16)
        return false;
    std::istringstream in(text);
    float values[16] = {};
    for (int i = 0; i < count; ++i) {
        char separator = 0;
        if (i > 0 && !(in >> separator))
            return false;
        if (!(in >> values[i]))
            return false;
    }
    for (int i = 0; i < count; ++i)
        out[i] = values[i];
    return true;
}

void writeConsoleFloats(std::ostream& out, const float* values, int count)
{
    for (int i = 0; i < count; ++i) {
        if (i > 0)
            out << '/';
        out << static_cast<double>(values[i]);
    }
}

} // namespace vorn::mox2
