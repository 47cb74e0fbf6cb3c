/*
 * Builds plans that keep a bot watching a stored direction, for vehicles and for soldiers. init
 * stores the normalised direction in the bot's row, and createPlan compares it through keptScout()
 * with the direction recorded in the current BAPIWScout root. A close match returns the running
 * plan; otherwise a new one is built around watch(), the part both variants share. The comparison
 * is a plain dot product, so it relies on both directions having unit length.
 */
#include "game/ai/AIBotBehaviour/patterns/BBPScout.h"

#include <cmath>

#include "game/ai/AIBase/Bot.h"
#include "game/ai/AIBase/interfaces/IAIMain.h"
#include "game/ai/AIBase/botfaces/BotInput.h"
#include "game/ai/AIBotActionPlan/actions/BAPBasicActions.h"
#include "game/ai/AIBotActionPlan/BAPCombiner.h"
#include "game/ai/AIBotActionPlan/BAPFlowControl.h"
#include "game/ai/AIBotActionPlan/actions/BAPLookActions.h"
#include "game/ai/AIBotActionPlan/actions/BAPMoveActions.h"
#include "game/ai/AIBotActionPlan/conditions/BAPPrecisionConditions.h"
#include "game/ai/AIBotActionPlan/conditions/BAPWeaponConditions.h"
#include "game/ai/AIBotActionPlan/BAPWrappers.h"
#include "game/ai/AIBotBehaviour/patterns/BBPVehicleValues.h"

namespace vorn::qz::ai {

using mox2::Vec3;

namespace {

constexpr float kTolerance = 1.1920929e-7f; // 2^-23
constexpr float kSenseAngle = 0.17453292f;  // 10 degrees
constexpr float kTurnAngle = 0.0872665f;    // 5 degrees

// Works on the squared length s: (3, 0, 4) has s = 25, so k = 0.2 and the result is (0.6, 0, 0.8).
Vec3 normalised(Vec3 d)
{
    const float s = d.x * d.x + d.y * d.y + d.z * d.z;
    if (std::fabs(s - 1.0f) < kTolerance)
        return d;
    // Too short to give a direction. The zero vector has dot product 0 with a planned direction,
    // so scoutRoot() does not match it and the plan is rebuilt on each request.
    if (s < kTolerance)
        return Vec3();
    const float k = 1.0f / std::sqrt(s);
    return Vec3(d.x * k, d.y * k, d.z * k);
}

// Watching d: the scout command, the look and the sense of having looked.
BAPCombinerParallel* watch(const Vec3& d, std::uint64_t lookMask, int id)
{
    auto* parallel = new BAPCombinerParallel(id);
    parallel->addStatement(new BAPICScout());
    auto* look = new BAPALookInDir(d, 0.0f, new BAPConFalse(), lookMask, id);
    parallel->addStatement(look);
    // The condition measures the deviation of the look added above, so both must get the same
    // pointer.
    parallel->addStatement(new BAPASense(new BAPCConLookDeviation(look, kSenseAngle, true), new BAPConFalse(), id));
    return parallel;
}

// Without an IAIMain the value is 0, which makes a soldier's threshold 1 and the pose under fire
// lying.
float randomValue() { return IAIMain::instance ? IAIMain::instance->getAIRandomValue() : 0.0f; }

} // namespace

BBPScout::BBPScout(int behaviourId) : BBPPattern(behaviourId)
{
    directions = new Vec3[static_cast<std::size_t>(getNBots())];
}

BBPScout::~BBPScout() { delete[] directions; }

void BBPScout::init(const Vec3& direction, Bot* bot)
{
    const int i = slot(bot);
    if (i < 0)
        return;
    directions[i] = normalised(direction);
    initiated[i] = 1;
}

BAPStatement* BBPScout::scoutRoot(Bot* bot, const Vec3& direction)
{
    BAPStatement* root = ownRoot(bot, behaviourId);
    auto* scout = static_cast<BAPIWScout*>(asWrapper(root, BAPITScout));
    if (!scout)
        return nullptr;
    const Vec3& planned = scout->m_position;
    // For unit vectors 0.95 is about 18 degrees: a direction 10 degrees off gives 0.985 and keeps
    // the plan, one 20 degrees off gives 0.94 and does not.
    return direction.x * planned.x + direction.y * planned.y + direction.z * planned.z > 0.95f ? root : nullptr;
}

BAPStatement* BBPScout::keptScout(Bot* bot, const Vec3& direction)
{
    if (BAPStatement* root = scoutRoot(bot, direction))
        return root;
    dropPlan(bot);
    clearPlanState(bot);
    return nullptr;
}

BotScript* BBPScout::createPlan(Bot* bot)
{
    const int i = planSlot(bot);
    if (i < 0)
        return nullptr;
    if (!initiated[i])
        return droppedPlan(bot);
    // Comes before the keep test, so that a kept plan gets the reset as well.
    bot->input()->resetAllControls(true, false, true);
    const Vec3 d = directions[i];
    if (BAPStatement* root = keptScout(bot, d))
        return root;

    BBPVehicleValues own;
    if (!own.read(bot, 0))
        return nullptr;
    BAPStatement* scouting = watch(d, own.lookMask, behaviourId);
    if (own.turnable()) {
        BAPContext* context = bot->getScriptContext();
        auto* valid = new BAPVariable<bool>(context, true);
        auto* aim = new BAPVariable<Vec3>(context, d);
        auto* turn = new BAPATurnTowardsDirection(d, kTurnAngle, new BAPConFalse(), own.driveMask, behaviourId);
        // Scouting is the branch for a valid aim and the turn the other one; a vehicle that is not
        // turnable keeps the bare scouting statement.
        scouting = new BAPFlowCIf(new BAPConObjectValidYawAiming(BAPConObjectValidAiming::kOwnEquipment, valid, aim),
                                  scouting, turn, behaviourId, true);
    }
    auto* outer = new BAPCombinerParallel(behaviourId);
    outer->addStatement(new BAPAResetControls(true, false, false, behaviourId));
    outer->addStatement(scouting);
    auto* root = new BAPIWScout(d, outer, behaviourId);
    root->parent = this;
    return root;
}

void BBPScoutInfantery::init(const Vec3& direction, Bot* bot) { BBPScout::init(direction, bot); }

BotScript* BBPScoutInfantery::createPlan(Bot* bot)
{
    const int i = planSlot(bot);
    if (i < 0)
        return nullptr;
    if (!initiated[i])
        return droppedPlan(bot);
    const Vec3 d = directions[i];
    if (BAPStatement* root = keptScout(bot, d))
        return root;

    // keptScout() has already dropped the old plan, so a failed read leaves the soldier without
    // one.
    BBPVehicleValues own;
    if (!own.read(bot, 0))
        return nullptr;
    const float r1 = randomValue();
    const float r2 = randomValue();
    // The cast truncates: r1 = 0.5 gives 5.5 and so 5.
    const int threshold = static_cast<int>(9.0f * r1 + 1.0f);
    const SoldierPose underFire = r2 > 0.3f ? SPCrouching : SPLying;
    BAPCombinerParallel* scouting = watch(d, own.lookMask, behaviourId);
    scouting->addStatement(new BAPASoldierPose(SPStanding, underFire, threshold, SPCrouching, 0.0f, new BAPConTrue(),
                                               new BAPConTrue(), behaviourId));
    // Serial, so the reset comes before the watching; the vehicle plan runs the two side by side.
    auto* serial = new BAPCombinerSerial(behaviourId);
    serial->addStatement(new BAPAResetControls(true, false, true, behaviourId));
    serial->addStatement(scouting);
    auto* root = new BAPIWScout(d, serial, behaviourId);
    root->parent = this;
    return root;
}

} // namespace vorn::qz::ai
