#include "core/ConsoleArgs.h"

#include "core/Vec.h"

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

bool ConsoleValue<Vec3>::read(const std::string& text, Vec3& out)
{
    float v[3];
    if (!readConsoleFloats(text, v, 3))
        return false;
    out = Vec3(v[0], v[1], v[2]);
    return true;
}

void ConsoleValue<Vec3>::write(std::ostream& out, const Vec3& value)
{
    const float v[3] = {value.x, value.y, value.z};
    writeConsoleFloats(out, v, 3);
}

} // namespace vorn::mox2
