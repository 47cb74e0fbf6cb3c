#pragma once
// How the io commands read and write their vector and input-device argument
// types: vectors as floats joined by one separator ("1/2"), device names
// through their text forms (an unknown name reads as the default value).

#include <sstream>

#include "core/console/ConsoleArgs.h"
#include "core/math/Vec.h"
#include "io/input/InputDevices.h"

namespace vorn::mox2 {

template <class V, int N, const char* Name>
struct ConsoleVectorValue {
    static constexpr const char* typeName = Name;
    static bool read(const std::string& text, V& out)
    {
        float v[4] = {};
        if (!readConsoleFloats(text, v, N))
            return false;
        out.x = v[0];
        out.y = v[1];
        if constexpr (N >= 3)
            out.z = v[2];
        if constexpr (N >= 4)
            out.w = v[3];
        return true;
    }
    static void write(std::ostream& out, const V& value)
    {
        float v[4] = {value.x, value.y, 0.0f, 0.0f};
        if constexpr (N >= 3)
            v[2] = value.z;
        if constexpr (N >= 4)
            v[3] = value.w;
        writeConsoleFloats(out, v, N);
    }
};

// Vec3 is read and written by the core ("Math::Vec3"); the two others as it
// does. The io commands register all three under their short names
// (ConsoleAs<Vec3, "Vec3">).
inline constexpr char kConsoleVec2Name[] = "Math::Vec2";
inline constexpr char kConsoleVec4Name[] = "Math::Vec4";

template <>
struct ConsoleValue<Vec2> : ConsoleVectorValue<Vec2, 2, kConsoleVec2Name> {};
template <>
struct ConsoleValue<Vec4> : ConsoleVectorValue<Vec4, 4, kConsoleVec4Name> {};

// Device enumerations: any word reads (an unknown one as the default).
template <class E, const char* Name>
struct ConsoleDeviceNameValue {
    static constexpr const char* typeName = Name;
    static bool read(const std::string& text, E& out)
    {
        std::istringstream in(text);
        in >> out;
        return true;
    }
    static void write(std::ostream& out, const E& value) { io::operator<<(out, value); }
};

inline constexpr char kInputDeviceFlagsName[] = "InputDeviceFlags";
inline constexpr char kInputDeviceAxesName[] = "InputDeviceAxes";
inline constexpr char kInputDeviceButtonsName[] = "InputDeviceButtons";
inline constexpr char kInputDeviceKeysName[] = "InputDeviceKeys";

template <>
struct ConsoleValue<io::InputDeviceFlags> : ConsoleDeviceNameValue<io::InputDeviceFlags, kInputDeviceFlagsName> {};
template <>
struct ConsoleValue<io::InputDeviceAxes> : ConsoleDeviceNameValue<io::InputDeviceAxes, kInputDeviceAxesName> {};
template <>
struct ConsoleValue<io::InputDeviceButtons>
    : ConsoleDeviceNameValue<io::InputDeviceButtons, kInputDeviceButtonsName> {};
template <>
struct ConsoleValue<io::InputDeviceKeys> : ConsoleDeviceNameValue<io::InputDeviceKeys, kInputDeviceKeysName> {};

} // namespace vorn::mox2
