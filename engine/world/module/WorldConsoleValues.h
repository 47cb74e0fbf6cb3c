#pragma once
// Console value types of world references: objects, templates and players
// are written by name and read from one word. A reference argument always
// reads: a word that names nothing reads as null, so no call keeps the
// value of an earlier one.

#include <ostream>
#include <string>

#include "core/console/ConsoleArgs.h"
#include "engine/world/faces/IObject.h"
#include "engine/world/faces/IObjectTemplate.h"
#include "engine/world/faces/IPlayer.h"

namespace vorn::mox2 {

// "NoObject" for null; a named object by its name, any other "id" and its
// id (id42). Read: a word beginning with "id" in any case names an object
// id (the digits up to the first non-digit, 0 when none; a number that does
// not fit 32 bits names no object), any other word an object name.
template <>
struct ConsoleValue<world::IObject*> {
    static constexpr const char* typeName = "IObject*";
    static bool read(const std::string& text, world::IObject*& out);
    static void write(std::ostream& out, world::IObject* value);
};

// "NoObjectTemplate" for null; read by name in any case.
template <>
struct ConsoleValue<const world::IObjectTemplate*> {
    static constexpr const char* typeName = "const IObjectTemplate*";
    static bool read(const std::string& text, const world::IObjectTemplate*& out);
    static void write(std::ostream& out, const world::IObjectTemplate* value);
};

template <>
struct ConsoleValue<world::IObjectTemplate*> {
    static constexpr const char* typeName = "IObjectTemplate*";
    static bool read(const std::string& text, world::IObjectTemplate*& out);
    static void write(std::ostream& out, world::IObjectTemplate* value);
};

// "NoPlayer" for null; read through the player registry's name lookup.
template <>
struct ConsoleValue<world::IPlayer*> {
    static constexpr const char* typeName = "IPlayer*";
    static bool read(const std::string& text, world::IPlayer*& out);
    static void write(std::ostream& out, world::IPlayer* value);
};

} // namespace vorn::mox2
