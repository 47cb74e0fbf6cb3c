#pragma once
// The console texts of the AI's enumerations and small value types, each
// beside the namespace of its type so that a generic reader finds it.
// Readers take one blank-separated word, compared with case, and give the
// type's fallback for an unknown or missing word (an unknown word leaves the
// stream good); writers put the value's text and nothing else, nothing for a
// value without one. The kit type's texts are the game templates' (reused as
// they are) and the script kinds' live with the script model.

#include <iosfwd>
#include <list>
#include <vector>

#include "core/math/Vec.h"
#include "game/ai/AIBase/geometry/AILandingZone.h"
#include "game/ai/AIBase/AITypes.h"
#include "game/ai/AIBase/InformationType.h"
#include "game/ai/AIBase/StrategicTypes.h"
#include "game/ai/AIBotActionPlan/BAPStatementText.h"
#include "game/ai/AIPathFinding/MapTypes.h"
#include "io/input/PlayerInput.h"

namespace vorn::qz::ai {

// "CSTAir", also the digit "4", "Air"; any other word (even "All") gives
// CSTNumberOfTypes.
std::istream& operator>>(std::istream& in, CombatStrengthType& type);
std::ostream& operator<<(std::ostream& out, CombatStrengthType type);

// "BLLFull", "Full", "0"; "None" and any other word give BLLNone.
std::istream& operator>>(std::istream& in, BotLodLevel& level);
std::ostream& operator<<(std::ostream& out, BotLodLevel level);

// "LZXMin", "XMin", "0"; "-1" and any other word give LZUndefined.
std::istream& operator>>(std::istream& in, LandingZoneDirection& direction);
std::ostream& operator<<(std::ostream& out, LandingZoneDirection direction);

// "ITUnit" ...; fallback -1, which writes nothing.
std::istream& operator>>(std::istream& in, InformationType& type);
std::ostream& operator<<(std::ostream& out, InformationType type);

// "TTNTop" ...; fallback -1, which writes nothing.
std::istream& operator>>(std::istream& in, TemperatureTreeNode& node);
std::ostream& operator<<(std::ostream& out, TemperatureTreeNode node);

// Plan statements read as written ("BAPSTAimAt") or without the prefix
// ("AImAt", "Scout" for BAPSTICScout); fallback 32. The writer is the plan
// printer's (BAPStatementText.h).
std::istream& operator>>(std::istream& in, BAPStatementType& type);

// A player input as the AI's texts name it: read by the input's own reader
// ("PIFire"; -1 for a word that names none), written the same way, without
// the "c_" that object scripts put in front.
// The commands know it as "io::PlayerInputMap" and "mox2::io::PlayerInputMap".
struct AIPlayerInput {
    mox2::io::PlayerInputMap input = static_cast<mox2::io::PlayerInputMap>(-1);
};
std::istream& operator>>(std::istream& in, AIPlayerInput& input);
std::ostream& operator<<(std::ostream& out, AIPlayerInput input);

// Rows of "*" (set) and "-" (clear) joined by "/": "-*-/***/-*-" is a 3 x 3
// cross. Rows of unequal length, or an empty word, give a set 1 x 1 brush;
// another character ends the reading, the brush keeping its size.
std::istream& operator>>(std::istream& in, Brush& brush);
std::ostream& operator<<(std::ostream& out, const Brush& brush);

// Lists: items joined by any one non-blank separator ("3/5/7", "3,5,7";
// points "10/20,30.5/40"); a blank after an item ends the list and leaves the
// rest of the stream, and an item that does not read ends it unadded.
// Written "3/5/7" and "10/20,30.5/40" (the stream's float settings).
std::istream& operator>>(std::istream& in, std::vector<unsigned int>& items);
std::ostream& operator<<(std::ostream& out, const std::vector<unsigned int>& items);
std::istream& operator>>(std::istream& in, std::list<mox2::Vec2>& points);
std::ostream& operator<<(std::ostream& out, const std::list<mox2::Vec2>& points);

namespace strategycondition {

// Fallback 4; 3, the area conditions' type, writes nothing.
std::istream& operator>>(std::istream& in, ConditionType& type);
std::ostream& operator<<(std::ostream& out, ConditionType type);
// Fallback 6.
std::istream& operator>>(std::istream& in, ConditionStrength& strength);
std::ostream& operator<<(std::ostream& out, ConditionStrength strength);
// Fallback 3.
std::istream& operator>>(std::istream& in, CompareType& type);
std::ostream& operator<<(std::ostream& out, CompareType type);
// Fallback 3.
std::istream& operator>>(std::istream& in, ConditionSide& side);
std::ostream& operator<<(std::ostream& out, ConditionSide side);
// Also read as symbols ("=", ">=", "</", "-", ...); fallback 9.
std::istream& operator>>(std::istream& in, Compare& compare);
std::ostream& operator<<(std::ostream& out, Compare compare);
// Fallback 49, one past the world-state entries: no index, which the users
// of a conditional refuse. 1 is written "BattleShip" and read only as
// "HeavyNaval"; 8 reads as "Infantery" or "Infantry".
std::istream& operator>>(std::istream& in, Conditional& conditional);
std::ostream& operator<<(std::ostream& out, Conditional conditional);

} // namespace strategycondition

namespace strategicobject {

// Fallback 27, one past the last type.
std::istream& operator>>(std::istream& in, StrategicObjectType& type);
std::ostream& operator<<(std::ostream& out, StrategicObjectType type);

} // namespace strategicobject

namespace statusmap {

// Fallback Unknown (3); every value but the three statuses writes "Unknown".
std::istream& operator>>(std::istream& in, Status& status);
std::ostream& operator<<(std::ostream& out, Status status);

} // namespace statusmap

} // namespace vorn::qz::ai

namespace vorn::qz::menu {

// Reader only: the named kinds ("RMLocalGo", "RMNumberOfRadioMessages");
// any other word gives 0.
std::istream& operator>>(std::istream& in, RadioMessage& message);

} // namespace vorn::qz::menu
