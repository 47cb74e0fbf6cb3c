#include "core/ConsoleArgs.h"

#include "core/Vec.h"

namespace vorn::mox2 {

bool readConsoleFloats(const std::string& text, float* out, int count)
{
    if (count <= 0 || count > 16)
        return false;
    std::istringstream in(text);
    float values[16] = {};
    if (!(in >> values[0]))
        return false;
    // Each further component follows the next non-blank character, whatever
    // it is; one that does not read repeats the one before it.
    for (int i = 1; i < count; ++i) {
        char separator = 0;
        float value = 0.0f;
        values[i] = (in >> separator) && (in >> value) ? value : values[i - 1];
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
