#pragma once
// What the ground vehicles' controls and entries read of a vehicle record
// beyond its views (its AI template's mobile and control parts), and the
// steps the car and tank entries share.

#include "core/math/Vec.h"
#include "game/ai/AIKnowledge/AIObject.h"
#include "game/ai/AIKnowledge/AITemplate.h"
#include "game/ai/AIKnowledge/Information.h"
#include "io/input/PlayerInput.h"

#include <algorithm>

namespace vorn::qz::ai {

inline constexpr float kGroundPi = 3.14159265f;
inline constexpr float kGroundHalfPi = 1.57079637f; // the float nearest pi/2, as acos(0) gives it

// 1, -1, or 0 for 0.
inline float signOf(float x) { return x > 0.0f ? 1.0f : (x < 0.0f ? -1.0f : 0.0f); }
inline float clampToUnit(float x) { return std::clamp(x, -1.0f, 1.0f); }

inline AITemplateMobile* mobileTemplateOf(Information* vehicle)
{
    AITemplate* t = vehicle && vehicle->m_object ? vehicle->m_object->getAITemplate() : nullptr;
    return t ? dynamic_cast<AITemplateMobile*>(t->getPlugIn(AIOMobile)) : nullptr;
}

inline AITemplateControlInfo* controlTemplateOf(Information* vehicle)
{
    AITemplate* t = vehicle && vehicle->m_object ? vehicle->m_object->getAITemplate() : nullptr;
    return t ? dynamic_cast<AITemplateControlInfo*>(t->getPlugIn(AIOControlInfo)) : nullptr;
}

class BAPAMoveTo;
class BAPAMoveToObject;
class BAPCondition;
class Bot;
class IPIControlInfo;
class IPIMobile;
class IPIPhysical;

// The bot's vehicle and the three views its controls read.
struct GroundVehicle {
    Information* vehicle = nullptr;
    IPIMobile* mobile = nullptr;
    IPIControlInfo* controlInfo = nullptr;
    IPIPhysical* physical = nullptr;

    // The views of vehicle; false when one is missing.
    bool takeViews();
};

// The first two steps of an entry: a holding break condition ends the
// statement successfully; then the bot's vehicle must resolve, else the
// statement ends without success. False when the statement has ended.
bool breakOrVehicle(BAPCondition* breakCondition, Bot* bot, bool& success, bool& finished, Information*& vehicle);
// Switches the vehicle's physics on for its side when they are off.
void wakePhysics(Information* vehicle);
// Ends the statement without success; false, for a return.
bool endUnsuccessful(bool& success, bool& finished);

// The regulated drive of one vehicle kind, window in degrees.
using DriveFunction = bool (*)(const GroundVehicle& v, mox2::io::PlayerInput* input, const mox2::Vec2& direction,
                               float maxSpeed, float drive, float steering, float travel, float window);

// The checks of the move-to-object entries after the first two steps: the
// target (the car before the physics wake too), the views, the physics
// wake, the target again. False when the statement has ended.
bool objectMoveReady(BAPAMoveToObject* move, GroundVehicle& v, bool targetFirst, bool& success, bool& finished);

// One step toward the move's second point: refresh it, release the
// movement inputs within the removal distance (finished at the end of the
// path when finishAtEnd), else decide and drive.
void followPoint(Bot* bot, BAPAMoveTo* move, const GroundVehicle& v, bool finishAtEnd, DriveFunction driveFn,
                 float window, bool& success, bool& finished);

} // namespace vorn::qz::ai
