#pragma once
// What the game's template and object commands are declared with beside the
// core's bindings: the value types of the template enumerations under the
// names the commands register ("vorn::mox2::world::AmmoBar",
// "ProjectileType", "qz::KitType"), the number and vector names ("U32",
// "Vec3", "Vec2"; "Math::Vec3" is the core's Vec3). An enumeration reader always stores a value, the
// no-match value for a word it does not know, so such an argument never
// keeps an earlier value and no warning is given.

#include <sstream>
#include <string>

#include "core/console/ConsoleArgs.h"
#include "core/math/Vec.h"
#include "game/objects/templates/GameTemplateEnums.h"
#include "io/commands/IoConsoleValues.h"

namespace vorn::mox2 {

// An enumeration read and written through its text forms.
template <class E>
struct ConsoleWordValue {
    static bool read(const std::string& text, E& out)
    {
        std::istringstream in(text);
        in >> out;
        return true;
    }
    static void write(std::ostream& out, const E& value) { out << value; }
};

// The game module's name; the template commands register the same reader
// and writer as "qz::KitType" (world::ConsoleKitType).
template <>
struct ConsoleValue<qz::KitType> : ConsoleWordValue<qz::KitType> {
    static constexpr const char* typeName = "KitType";
};
template <>
struct ConsoleValue<world::AmmoType> : ConsoleWordValue<world::AmmoType> {
    static constexpr const char* typeName = "vorn::mox2::world::AmmoType";
};
template <>
struct ConsoleValue<world::AmmoBar> : ConsoleWordValue<world::AmmoBar> {
    static constexpr const char* typeName = "vorn::mox2::world::AmmoBar";
};
template <>
struct ConsoleValue<world::CrossHairType> : ConsoleWordValue<world::CrossHairType> {
    static constexpr const char* typeName = "vorn::mox2::world::CrossHairType";
};
template <>
struct ConsoleValue<world::VehicleCategory> : ConsoleWordValue<world::VehicleCategory> {
    static constexpr const char* typeName = "vorn::mox2::world::VehicleCategory";
};
template <>
struct ConsoleValue<world::VehicleType> : ConsoleWordValue<world::VehicleType> {
    static constexpr const char* typeName = "vorn::mox2::world::VehicleType";
};
template <>
struct ConsoleValue<world::ToolTipType> : ConsoleWordValue<world::ToolTipType> {
    static constexpr const char* typeName = "vorn::mox2::world::ToolTipType";
};
template <>
struct ConsoleValue<world::ProjectileType> : ConsoleWordValue<world::ProjectileType> {
    static constexpr const char* typeName = "ProjectileType";
};

} // namespace vorn::mox2

namespace vorn::qz {

// A 32-bit unsigned number: "-1" reads as 4294967295.
using U32 = mox2::ConsoleAs<unsigned int, "U32">;

} // namespace vorn::qz

namespace vorn::mox2::world {

using qz::U32;
using ConsoleKitType = ConsoleAs<qz::KitType, "qz::KitType">;
// Three floats "x/y/z" under their short name; Vec3 itself is "Math::Vec3".
using ConsoleVec3 = ConsoleAs<Vec3, "Vec3">;
using ConsoleVec2 = ConsoleAs<Vec2, "Vec2">;

} // namespace vorn::mox2::world
