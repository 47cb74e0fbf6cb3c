/*
 * Supplies the direction vectors for look and turn actions, each paired with a flag that says
 * whether the vector can be used. The two bases own the break condition and answer execute with
 * failure, while the derived classes give the direction on request. That direction is either a
 * vector fixed at construction or one worked out from information records. Records are found again
 * from their handles on each request, so an action's direction can become invalid while the action
 * lives.
 */
#include "game/ai/AIBotActionPlan/actions/BAPLookActions.h"

#include "game/ai/AIBase/Bot.h"
#include "game/ai/AIBase/CodeCheckpoints.h"
#include "game/ai/AIKnowledge/Information.h"

namespace vorn::qz::ai {

using mox2::Vec3;

AI_POOLED_CLASS_DEFINE(BAPALookAhead, s_lookAheadPool, 5)
AI_POOLED_CLASS_DEFINE(BAPALookAtObject, s_lookAtObjectPool, 10)
AI_POOLED_CLASS_DEFINE(BAPALookInDir, s_lookInDirPool, 10)
AI_POOLED_CLASS_DEFINE(BAPATurnTowardsDirection, s_turnTowardsDirectionPool, 10)
AI_POOLED_CLASS_DEFINE(BAPATurnTowardsObject, s_turnTowardsObjectPool, 10)

namespace {

// The vehicle types' look and turn entries of the plan interpreter ask for
// the direction; run without one, the action fails and ends.
bool placeholder(const char* label, bool& success, bool& finished)
{
    checkpointPassed(label);
    success = false;
    finished = true;
    return false;
}

// From the bot's current equipment to the target. An equipment that does
// not resolve gives no direction either.
Vec3 towards(Bot* bot, AIHandle target, bool& valid, const char* label)
{
    checkpointPassed(label);
    Information* record = resolveInformation(target);
    // The equipment is looked up only when both the target record and the bot exist, so a non-null
    // equipment also proves record non-null. The dereference of record below depends on that.
    Information* equipment = record && bot ? resolveInformation(bot->getCurrentEquipment()) : nullptr;
    valid = equipment != nullptr;
    // Target minus own position, so the length is the distance: a target at (10, 0, 5) and
    // equipment at (4, 0, 5) give (6, 0, 0). The fallback looks like a real direction, so callers
    // must test valid, not the vector.
    return valid ? record->getPosition() - equipment->getPosition() : Vec3(1.0f, 0.0f, 0.0f);
}

} // namespace

BAPALook::BAPALook(float lookValue, BAPCondition* breakCondition, std::uint64_t controls, int behaviourId)
    : BAPAction(controls, behaviourId), m_breakCondition(breakCondition), m_lookValue(lookValue)
{
    adopt(m_breakCondition, this);
}

// The action owns its condition, so one condition object must not be given to two actions. Null is
// fine here.
BAPALook::~BAPALook() { delete m_breakCondition; }

bool BAPALook::execute(Bot*, bool& success, bool& finished)
{
    return placeholder("AIBotActionPlan/BAPALook", success, finished);
}

BAPATurn::BAPATurn(float turnValue, BAPCondition* breakCondition, std::uint64_t controls, int behaviourId)
    : BAPAction(controls, behaviourId), m_breakCondition(breakCondition), m_turnValue(turnValue)
{
    adopt(m_breakCondition, this);
}

BAPATurn::~BAPATurn() { delete m_breakCondition; }

bool BAPATurn::execute(Bot*, bool& success, bool& finished)
{
    return placeholder("AIBotActionPlan/BAPATurn", success, finished);
}

// Only the handle is kept, not the bot, so a later change of equipment does not redirect this
// action.
BAPALookAhead::BAPALookAhead(Bot* bot, float lookValue, BAPCondition* breakCondition, std::uint64_t controls,
                             int behaviourId)
    : BAPALook(lookValue, breakCondition, controls, behaviourId),
      m_equipment(bot ? bot->getCurrentEquipment() : kNoHandle)
{
}

Vec3 BAPALookAhead::getLookDirection(bool& valid)
{
    checkpointPassed("AIBotActionPlan/BAPALookAhead");
    Information* equipment = resolveInformation(m_equipment);
    valid = equipment != nullptr;
    // The invalid result here is a default vector, unlike the (1, 0, 0) that towards gives.
    return equipment ? equipment->getFaceing() : Vec3();
}

// The bot is kept as a plain pointer and read on each request, so it must outlive the action; a
// null bot just makes the direction invalid.
BAPALookAtObject::BAPALookAtObject(Bot* bot, AIHandle target, float lookValue, BAPCondition* breakCondition,
                                   std::uint64_t controls, int behaviourId)
    : BAPALook(lookValue, breakCondition, controls, behaviourId), m_bot(bot), m_target(target)
{
}

Vec3 BAPALookAtObject::getLookDirection(bool& valid)
{
    return towards(m_bot, m_target, valid, "AIBotActionPlan/BAPALookAtObject");
}

BAPALookInDir::BAPALookInDir(const Vec3& direction, float lookValue, BAPCondition* breakCondition,
                             std::uint64_t controls, int behaviourId)
    : BAPALook(lookValue, breakCondition, controls, behaviourId), m_direction(direction)
{
}

Vec3 BAPALookInDir::getLookDirection(bool& valid)
{
    // Nothing is looked up, so the flag is true whatever vector was passed in, even a zero one.
    valid = true;
    return m_direction;
}

BAPATurnTowardsDirection::BAPATurnTowardsDirection(const Vec3& direction, float turnValue,
                                                   BAPCondition* breakCondition, std::uint64_t controls,
                                                   int behaviourId)
    : BAPATurn(turnValue, breakCondition, controls, behaviourId), m_direction(direction)
{
}

Vec3 BAPATurnTowardsDirection::getDirection(bool& valid)
{
    valid = true;
    return m_direction;
}

BAPATurnTowardsObject::BAPATurnTowardsObject(Bot* bot, AIHandle target, float turnValue,
                                             BAPCondition* breakCondition, std::uint64_t controls, int behaviourId)
    : BAPATurn(turnValue, breakCondition, controls, behaviourId), m_bot(bot), m_target(target)
{
}

Vec3 BAPATurnTowardsObject::getDirection(bool& valid)
{
    return towards(m_bot, m_target, valid, "AIBotActionPlan/BAPATurnTowardsObject");
}

} // namespace vorn::qz::ai
