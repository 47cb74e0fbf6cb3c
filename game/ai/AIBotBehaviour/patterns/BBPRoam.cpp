/*
 * Turns a roam order stored per bot into a movement plan. init records the point or target and
 * marks the bot initiated; createPlan then reads that row and builds the script, or gives null
 * while the mark is missing. The 2D variant drops the old plan and builds a new one, while the 3D
 * variant hands back the running plan when its target is unchanged.
 */
#include "game/ai/AIBotBehaviour/patterns/BBPRoam.h"

#include "game/ai/AIBase/Bot.h"
#include "game/ai/AIBotActionPlan/actions/BAP3dMoves.h"
#include "game/ai/AIBotActionPlan/actions/BAPGroundMoves.h"
#include "game/ai/AIBotActionPlan/conditions/BAPObjectConditions.h"
#include "game/ai/AIBotActionPlan/BAPWrappers.h"
#include "game/ai/AIBotBehaviour/patterns/BBPVehicleValues.h"
#include "game/ai/AIKnowledge/Information.h"

namespace vorn::qz::ai {

BBPRoam::BBPRoam(int behaviourId) : BBPPattern(behaviourId)
{
    // The size is fixed here, so a row index must stay below the getNBots() value of this moment.
    points = new mox2::Vec3[static_cast<std::size_t>(getNBots())];
}

BBPRoam::~BBPRoam() { delete[] points; }

void BBPRoam2d::init(Bot* bot, const mox2::Vec3& point)
{
    const int i = markInitiated(bot);
    if (i >= 0)
        points[i] = point;
}

BotScript* BBPRoam2d::createPlan(Bot* bot)
{
    const int i = planSlot(bot);
    if (i < 0)
        return nullptr;
    clearPlanState(bot);
    if (!initiated[i])
        return nullptr;
    dropPlan(bot);

    // The old plan is already dropped, so a failed read leaves the bot without one.
    BBPVehicleValues own;
    if (!own.read(bot, BBPVehicleValues::kMobileTemplate | BBPVehicleValues::kPhysicalView))
        return nullptr;
    const mox2::Vec3& p = points[i];
    // The finish distance grows with the vehicle: a radius of 3 ends the move within 12 of the
    // point.
    auto* root = new BAPAMoveToFinding(bot, p, own.maxSpeed, own.maxSpeed, new BAPConPosition(p, 4.0f * own.radius),
                                       own.driveMask, behaviourId, false, 0.0f);
    root->parent = this;
    return root;
}

BBPRoam3d::BBPRoam3d(int behaviourId) : BBPRoam(behaviourId)
{
    targets = new std::uint32_t[static_cast<std::size_t>(getNBots())];
}

BBPRoam3d::~BBPRoam3d() { delete[] targets; }

void BBPRoam3d::init(unsigned int target, Bot* bot)
{
    const int i = slot(bot);
    if (i < 0)
        return;
    targets[i] = target;
    initiated[i] = 1;
}

BotScript* BBPRoam3d::createPlan(Bot* bot)
{
    const int i = planSlot(bot);
    if (i < 0)
        return nullptr;
    if (!initiated[i])
        return droppedPlan(bot);
    const std::uint32_t target = targets[i];
    BAPStatement* root = ownRoot(bot, behaviourId);
    // A new target from init fails the handle comparison, so the next request replaces the plan.
    if (auto* roam = static_cast<BAPIWRoam*>(asWrapper(root, BAPITRoam)); roam && roam->m_handle == target)
        return root;
    // A root that is not kept is the caller's to delete.
    clearPlanState(bot);

    Information* object = resolveInformation(target);
    if (!object)
        return nullptr;
    BBPVehicleValues own;
    if (!own.read(bot, BBPVehicleValues::kMobileTemplate | BBPVehicleValues::kPhysicalView))
        return nullptr;
    // The distance at which the object counts as reached.
    const float reach = (own.radius + (object->getPlugIn(IPTMobile) ? 1.0f : 0.0f)) != 0.0f
                            ? 2.0f * physicalRadius(object)
                            : 0.0f;
    // reach is twice the object's physical radius, so 10 gives 20; it is 0 for an own.radius of 0
    // and an object without the IPTMobile view.
    auto* move = new BAPAMoveTo3dObject(target, reach, own.maxSpeed, 0.5f * own.maxSpeed, 50.0f,
                                        new BAPConObjectVisible(target), own.driveMask, behaviourId);
    auto* wrapper = new BAPIWRoam(target, move, behaviourId);
    wrapper->parent = this;
    return wrapper;
}

} // namespace vorn::qz::ai
