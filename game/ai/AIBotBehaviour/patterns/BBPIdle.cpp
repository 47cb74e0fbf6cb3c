/*
 * Builds the plans of bots with nothing to do. Each createPlan takes the bot's slot, drops the
 * plan of a bot that was not initiated, returns a root that still fits, and otherwise builds a new
 * one. Ground vehicles and soldiers share one endless reset loop, while aircraft get a serial plan
 * in an idle wrapper that can also bring them back to a fixed point.
 */
#include "game/ai/AIBotBehaviour/patterns/BBPIdle.h"

#include "game/ai/AIBase/Bot.h"
#include "game/ai/AIBotActionPlan/actions/BAP3dMoves.h"
#include "game/ai/AIBotActionPlan/actions/BAPBasicActions.h"
#include "game/ai/AIBotActionPlan/BAPCombiner.h"
#include "game/ai/AIBotActionPlan/BAPFlowControl.h"
#include "game/ai/AIBotActionPlan/BAPWrappers.h"
#include "game/ai/AIBotBehaviour/patterns/BBPVehicleValues.h"
#include "game/ai/AIKnowledge/Information.h"
#include "game/ai/AIKnowledge/InformationPlugIn.h"

namespace vorn::qz::ai {

namespace {

BotScript* resetLoop(void* pattern, int id)
{
    auto* root = new BAPFlowCWhile(new BAPConTrue(), new BAPAResetControls(true, true, true, id), id);
    root->parent = pattern;
    return root;
}

} // namespace

BotScript* BBPIdle2d::createPlan(Bot* bot)
{
    const int i = planSlot(bot);
    if (i < 0)
        return nullptr;
    if (!initiated[i])
        return droppedPlan(bot);
    if (BAPStatement* root = ownRoot(bot, behaviourId))
        return root;
    // A valid root of another behaviour is the caller's to delete.
    if (!bot->hasPlan())
        dropPlan(bot);
    clearPlanState(bot);
    return resetLoop(this, behaviourId);
}

BotScript* BBPIdleInfantery::createPlan(Bot* bot)
{
    const int i = planSlot(bot);
    if (i < 0)
        return nullptr;
    if (!initiated[i])
        return droppedPlan(bot);
    // This runs even when the plan below is kept, so the kept loop must not rely on plan
    // variables; resetLoop creates none.
    clearPlanState(bot);
    if (BAPStatement* root = ownRoot(bot, behaviourId))
        return root;
    dropPlan(bot);
    return resetLoop(this, behaviourId);
}

BBPIdle3d::BBPIdle3d(int behaviourId) : BBPIdle(behaviourId)
{
    const int n = getNBots();
    // The base constructor has already fixed the bot count, so this array matches initiated in
    // length. The default matters because forceInitiated can mark a bot without giving it a
    // height.
    heights = new float[static_cast<std::size_t>(n)];
    for (int i = 0; i < n; ++i)
        heights[i] = 100.0f;
}

BBPIdle3d::~BBPIdle3d() { delete[] heights; }

void BBPIdle3d::init(float height, Bot* bot)
{
    const int i = slot(bot);
    if (i < 0)
        return;
    heights[i] = height;
    initiated[i] = 1;
}

BotScript* BBPIdle3d::createPlan(Bot* bot)
{
    const int i = planSlot(bot);
    if (i < 0)
        return nullptr;
    if (!initiated[i])
        return droppedPlan(bot);
    // Belonging to this behaviour is not enough: a root without the idle wrapper is rebuilt.
    if (BAPStatement* root = ownRoot(bot, behaviourId); asWrapper(root, BAPITIdle))
        return root;
    dropPlan(bot);
    clearPlanState(bot);

    BBPVehicleValues own;
    if (!own.read(bot, BBPVehicleValues::kMobileView | BBPVehicleValues::kMobileTemplate))
        return nullptr;
    const mox2::Vec3 p = own.info->getPosition();
    auto* serial = new BAPCombinerSerial(behaviourId);
    serial->addStatement(new BAPAResetControls(false, true, true, behaviourId));
    // Either test is enough: an aircraft hovering at speed 0 still gets the move because it is
    // airborne, while one on the ground at 0.05 only has its controls reset.
    if (own.mobile->getSpeedMagnitude() > 0.1f || bot->isAirBorn())
        serial->addStatement(new BAPAMoveTo3d(bot, p, p, own.maxSpeed, own.maxSpeed, new BAPConFalse(), own.driveMask,
                                              heights[i], behaviourId));
    auto* root = new BAPIWIdle(p, serial, behaviourId);
    root->parent = this;
    return root;
}

} // namespace vorn::qz::ai
