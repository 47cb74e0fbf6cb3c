#pragma once
// The value types of the AI's console commands, under the names the AI
// registers them with. Numbers, bools and texts are the core's; vectors and
// positions are read component by component (a component that does not read
// repeats the one before it: 7 reads 7/7/7); the map position scans
// "x/y/z" and truncates; the enumerations and lists read through the AI's
// text forms (AITextForms.h, the script kinds, the game's kit type), which
// always give a value, so such an argument never keeps an earlier one.
//
// Declare a command's types with the names below: an argument or result
// registered as "mox2::Vec3" is AIMoxVec3, one registered as "Vec3" is
// AIVec3, and so on; "std::string", "float", "double", "int",
// "unsigned int" and "bool" are the plain C++ types.

#include <list>
#include <string>
#include <vector>

#include "core/console/ConsoleArgs.h"
#include "core/math/Vec.h"
#include "game/ai/AI/AITextForms.h"
#include "game/ai/AI/script/ScriptTypes.h"
#include "game/ai/AIBase/geometry/AILandingZone.h"
#include "game/ai/AIBase/AITypes.h"
#include "game/ai/AIBase/InformationType.h"
#include "game/ai/AIBase/geometry/Pos2.h"
#include "game/ai/AIBase/StrategicTypes.h"
#include "game/ai/AIBotActionPlan/BAPStatement.h"
#include "game/ai/AIBotActionPlan/BAPStatementText.h"
#include "game/objects/templates/TemplateConsoleTypes.h"
#include "io/commands/IoConsoleValues.h"

namespace vorn::mox2 {

// Two floats "x/y", read as the core reads vectors.
template <>
struct ConsoleValue<Pos2> {
    static constexpr const char* typeName = "Pos2";
    static bool read(const std::string& text, Pos2& out)
    {
        float v[2] = {out.x, out.y};
        if (!readConsoleFloats(text, v, 2))
            return false;
        out = Pos2(v[0], v[1]);
        return true;
    }
    static void write(std::ostream& out, const Pos2& value)
    {
        const float v[2] = {value.x, value.y};
        writeConsoleFloats(out, v, 2);
    }
};

// One word scanned as three numbers joined by "/": a number that is missing
// or does not read counts 0, and each is truncated toward zero ("1.9/-2.7"
// is 1, -2, 0). Always reads.
template <>
struct ConsoleValue<qz::ai::MapPos> {
    static constexpr const char* typeName = "ai::MapPos";
    static bool read(const std::string& text, qz::ai::MapPos& out);
};

// A player input by its name ("PIFire"; -1 for a word that names none).
template <>
struct ConsoleValue<qz::ai::AIPlayerInput> : ConsoleWordValue<qz::ai::AIPlayerInput> {
    static constexpr const char* typeName = "io::PlayerInputMap";
};

// Numbers joined by one separator each ("3/5/7"), up to a blank; the list
// is made anew at every reading, and an item that does not read ends it.
template <>
struct ConsoleValue<std::vector<unsigned int>> {
    static constexpr const char* typeName = "std::vector<mox2::uint>";
    static bool read(const std::string& text, std::vector<unsigned int>& out);
};
// Points "x/y" joined by one separator each ("10/20,30/40"), as above.
template <>
struct ConsoleValue<std::list<Vec2>> {
    static constexpr const char* typeName = "std::list<Vec2>";
    static bool read(const std::string& text, std::list<Vec2>& out);
};

#define AI_CONSOLE_WORD_VALUE(Type, name)                           \
    template <>                                                     \
    struct ConsoleValue<Type> : ConsoleWordValue<Type> {            \
        static constexpr const char* typeName = name;               \
    }
AI_CONSOLE_WORD_VALUE(qz::ai::strategicobject::StrategicObjectType, "AIStrategicObject::StrategicObjectType");
AI_CONSOLE_WORD_VALUE(qz::ai::BAPStatementType, "BAPStatementType");
AI_CONSOLE_WORD_VALUE(qz::ai::BotLodLevel, "BotLodLevel");
AI_CONSOLE_WORD_VALUE(qz::ai::CombatStrengthType, "CombatStrengthType");
AI_CONSOLE_WORD_VALUE(qz::ai::LandingZoneDirection, "LandingZoneDirection");
AI_CONSOLE_WORD_VALUE(qz::menu::RadioMessage, "RadioMessage");
AI_CONSOLE_WORD_VALUE(qz::ai::SCMoveType, "SCMoveType");
AI_CONSOLE_WORD_VALUE(qz::ai::ScriptCommandType, "ScriptCommandType");
AI_CONSOLE_WORD_VALUE(qz::ai::ScriptFlowType, "ScriptFlowType");
AI_CONSOLE_WORD_VALUE(qz::ai::ScriptVariableType, "ScriptVariableType");
AI_CONSOLE_WORD_VALUE(qz::ai::ScriptVariableUpdaterType, "ScriptVariableUpdaterType");
AI_CONSOLE_WORD_VALUE(qz::ai::statusmap::Status, "StatusMap::Status");
AI_CONSOLE_WORD_VALUE(qz::ai::strategycondition::Compare, "StrategyCondition::Compare");
AI_CONSOLE_WORD_VALUE(qz::ai::strategycondition::CompareType, "StrategyCondition::CompareType");
AI_CONSOLE_WORD_VALUE(qz::ai::strategycondition::ConditionSide, "StrategyCondition::ConditionSide");
AI_CONSOLE_WORD_VALUE(qz::ai::strategycondition::ConditionStrength, "StrategyCondition::ConditionStrength");
AI_CONSOLE_WORD_VALUE(qz::ai::strategycondition::Conditional, "StrategyCondition::Conditional");
AI_CONSOLE_WORD_VALUE(qz::ai::TemperatureTreeNode, "TemperatureTreeNode");
AI_CONSOLE_WORD_VALUE(qz::ai::InformationType, "ai::InformationType");
#undef AI_CONSOLE_WORD_VALUE

} // namespace vorn::mox2

namespace vorn::qz::ai {

// The names that differ from their type's own (above and in core, io and
// the game templates). "KitType" is the game templates' own name.
using AIUInt = mox2::ConsoleAs<unsigned int, "mox2::uint">;
using AIMoxVec3 = mox2::ConsoleAs<mox2::Vec3, "mox2::Vec3">;
using AIVec3 = mox2::ConsoleAs<mox2::Vec3, "Vec3">;
using AIMoxPos2 = mox2::ConsoleAs<mox2::Pos2, "mox2::Pos2">;
using AIPos2 = mox2::Pos2;
using AIVec2 = mox2::ConsoleAs<mox2::Vec2, "Vec2">;
using AIMapPos = MapPos;
using AIInput = AIPlayerInput;
using AIMoxInput = mox2::ConsoleAs<AIPlayerInput, "mox2::io::PlayerInputMap">;
using AIUIntList = std::vector<unsigned int>;
using AIVec2List = std::list<mox2::Vec2>;
using AIKitType = KitType;

// Results registered with a type that the command never gives: it answers
// "" whatever it did.
template <mox2::ConsoleTypeName Name>
using AINoResult = mox2::ConsoleAs<void, Name>;

} // namespace vorn::qz::ai
