/*
 * Builds the soldier's take-cover plan as one serial body under a wrap() root. Once start() has
 * released the old plan, the code splits on whether the cover object still resolves. Without it
 * the soldier ducks, stands up, runs to the bare cover point and looks at the danger. With it a
 * target near the cover is worked out, and the plan turns the soldier, runs, picks a posture and
 * watches. The Danger struct makes the look and line-of-fire parts for either kind of danger, so
 * most of the plan code need not ask which it is.
 */
#include "game/ai/AIBotBehaviour/patterns/BBPTakeCover.h"

#include "game/ai/AIBase/interfaces/AIRadio.h"
#include "game/ai/AIBase/Bot.h"
#include "game/ai/AIBase/interfaces/IAIMain.h"
#include "game/ai/AIBase/interfaces/IAIPathfinding.h"
#include "game/ai/AIBotActionPlan/actions/BAPBasicActions.h"
#include "game/ai/AIBotActionPlan/BAPCombiner.h"
#include "game/ai/AIBotActionPlan/BAPFlowControl.h"
#include "game/ai/AIBotActionPlan/actions/BAPGroundMoves.h"
#include "game/ai/AIBotActionPlan/BAPLogic.h"
#include "game/ai/AIBotActionPlan/actions/BAPLookActions.h"
#include "game/ai/AIBotActionPlan/actions/BAPMoveActions.h"
#include "game/ai/AIBotActionPlan/conditions/BAPObjectConditions.h"
#include "game/ai/AIBotActionPlan/conditions/BAPPrecisionConditions.h"
#include "game/ai/AIBotActionPlan/conditions/BAPWeaponConditions.h"
#include "game/ai/AIKnowledge/AIObject.h"
#include "game/ai/AIKnowledge/AIObjectPlugIns.h"
#include "game/ai/AIKnowledge/Information.h"

namespace vorn::qz::ai {

using mox2::Mat4;
using mox2::Pos2;
using mox2::Vec3;

namespace {

constexpr float kWatch = 0.01f;
// Turning to a danger position: look value and deviation limit; to an
// object the value is 12.5 degrees in radians.
constexpr float kTurnToPoint = 12.5f;
constexpr float kTurnToPointLimit = 716.1972f;
constexpr float kTurnToObject = 0.21816616f;
constexpr float kTurnToObjectLimit = 859.4366f;

// 0 without an IAIMain, which leads to lying in both uses below, unless a follow-me message asks
// for the crouch.
float aiRandom() { return IAIMain::instance ? IAIMain::instance->getAIRandomValue() : 0.0f; }

// The statements that depend on the kind of danger.
struct Danger {
    Bot* bot;
    bool isObject;
    AIHandle object;
    Vec3 point;      // where it is now
    Vec3 direction;  // from the soldier, fixed when the plan is built
    std::uint64_t lookControls;
    int id;

    // Each call makes a new statement. For a point it uses the stored direction, which is not
    // updated while the soldier runs.
    BAPALook* look(float value) const
    {
        if (isObject)
            return new BAPALookAtObject(bot, object, value, new BAPConFalse(), lookControls, id);
        return new BAPALookInDir(direction, value, new BAPConFalse(), lookControls, id);
    }
    BAPCondition* lineOfFire() const
    {
        if (isObject)
            return new BAPConObjectLineOfFire(object, false);
        return new BAPConLineOfFire(point, false);
    }
    BAPCondition* lineOfFire(SoldierPose pose) const
    {
        if (isObject)
            return new BAPConObjectLineOfFire(object, false, pose);
        return new BAPConLineOfFire(point, false, pose);
    }
};

BAPStatement* pose(SoldierPose p, int id) { return new BAPASoldierPose(p, new BAPConTrue(), id); }

} // namespace

BotScript* BBPTakeCoverInfantry::createPlan(Bot* bot)
{
    BBPOwnVehicle own;
    BotScript* answer = nullptr;
    const int i = start(bot, own, answer);
    if (i < 0)
        return answer;
    Information* cover = resolveInformation(coverObjects[i]);
    // A cover that does not resolve is allowed and handled below; one that resolves but lacks
    // either view ends with null.
    if (cover && (!cover->getPlugIn(IPTPhysical) || !cover->getPlugIn(IPTCover)))
        return nullptr;
    Vec3 point;
    if (!dangerPoint(i, point))
        return nullptr;
    const int id = behaviourId;
    const Vec3 position = own.info->getPosition();
    const float v = own.maxSpeed();
    const int vehicle = own.vehicleNumber();
    const Danger danger{bot, dangerIsObject[i] != 0, dangerObjects[i], point, point - position, own.lookControls, id};
    const Vec3& coverPoint = coverPoints[i];
    IAIPathfinding* paths = IAIPathfinding::instance;
    auto* body = new BAPCombinerSerial(id);

    if (!cover) {
        // Down first: crouching when a leader asked to be followed.
        const AIRadio* radio = AIRadio::m_instance;
        const int botId = static_cast<int>(bot->getBotId());
        const float followMe = radio ? radio->getMessageStrength(menu::RMLocalFollowMe, botId) : 0.0f;
        // followMe is tested first, so no random value is drawn when the message has any strength.
        const bool crouch = followMe > 0.0f || aiRandom() > 0.5f;
        body->addStatement(pose(crouch ? SPCrouching : SPLying, id));
        body->addStatement(pose(SPStanding, id));
        body->addStatement(new BAPAMoveToFinding(bot, coverPoint, v, v, new BAPConPosition(coverPoint, 1.0f),
                                                 own.driveControls, id, false, 0.0f));
        body->addStatement(new BAPAResetControls(true, false, false, id));
        // The condition stays true, so this loop does not end the plan once the soldier has
        // arrived.
        body->addStatement(new BAPFlowCWhile(new BAPConTrue(), danger.look(kWatch), id));
        return wrap(i, point, body);
    }

    Pos2 target(coverPoint.x, coverPoint.z);
    auto* coverPlugIn = cover->m_object ? dynamic_cast<AIObjectCover*>(cover->m_object->getPlugIn(AIOCover)) : nullptr;
    // Without portals there is no side to choose, so the target comes from the same walk the
    // vehicle pattern uses.
    if (!coverPlugIn || coverPlugIn->getPortalCount() == 0) {
        target = towardCover(vehicle, coverPoint, cover);
    } else {
        // Portal centres and normals are in the cover's own frame. The danger is brought into it
        // for the choice, and the chosen portal is brought back to the world for the traces.
        const Mat4& frame = cover->getTransformation();
        Mat4 inverse;
        inverse.setInverse(frame);
        const auto k = static_cast<unsigned>(chooseCoverPortal(
            coverPlugIn->getPortalCount(), inverse.transformPoint(point),
            [&](unsigned p) { return coverPlugIn->getPortalCenter(p); },
            [&](unsigned p) { return coverPlugIn->getPortalNormal(p); }));
        const Vec3 c = frame.transformPoint(coverPlugIn->getPortalCenter(k));
        const Vec3 n = frame.transformVector(coverPlugIn->getPortalNormal(k));
        // Without a free point near the portal its centre is the target.
        target = Pos2(c.x, c.z);
        Pos2 free;
        // The chosen normal is the one nearest to the danger's direction, so stepping against it
        // leads to the far side: c (10, 0, 5) and n (0, 0, 1) give behind (10, 0, 3).
        const Vec3 behind = c - n * 2.0f;
        if (paths && paths->traceValidPoint(vehicle, Pos2(c.x, c.z), Pos2(behind.x, behind.z), free)) {
            // n turned by a quarter in the ground plane, (1, 0, 0) for the n above. A danger at x
            // = 4 then gives 4 - 10 = -6 and selects the L extent; if that is 1.5, q is (13, 0,
            // 5), further from the danger.
            const Vec3 across(n.z, 0.0f, -n.x);
            const float extent = (point - c).dot(across) <= 0.0f ? coverPlugIn->getPortalXZExtentL(k)
                                                                  : coverPlugIn->getPortalXZExtentR(k);
            const Vec3 q = c + across * (2.0f * extent);
            // Set before the trace, so the free point remains the target if the trace writes none.
            target = free;
            paths->trace(vehicle, free, Pos2(q.x, q.z), &target);
        }
    }
    const float r = takeCoverArrivalRadius(v);

    BAPALook* turn = dangerIsObject[i] ? danger.look(kTurnToObject) : danger.look(kTurnToPoint);
    const float limit = dangerIsObject[i] ? kTurnToObjectLimit : kTurnToPointLimit;
    // The same turn object is measured by the condition and run as the body, so the deviation
    // tested is that of the look in progress.
    body->addStatement(new BAPFlowCWhile(new BAPConNot(new BAPCConLookDeviation(turn, limit, true)), turn, id));
    body->addStatement(new BAPAResetControls(true, false, true, id));

    // Drawn once for the whole run: 0.2 gives lying, 0.4 crouching.
    const SoldierPose firePose = aiRandom() <= 0.3f ? SPLying : SPCrouching;
    auto* arrived = new BAPConAnd();
    arrived->addCondition(new BAPConEndOfPath());
    arrived->addCondition(new BAPConPosition(target, r));
    auto* stop = new BAPConOr();
    stop->addCondition(new BAPConFalse());
    stop->addCondition(arrived);
    auto* run = new BAPCombinerParallel(id, false);
    run->addStatement(
        new BAPASoldierPose(SPStanding, firePose, 5, SPCrouching, 0.0f, new BAPConTrue(), new BAPConFalse(), id));
    run->addStatement(new BAPAMoveToFinding(bot, Vec3(target.x, 0.0f, target.y), v, v, stop, own.driveControls, id,
                                            false, 0.0f));
    body->addStatement(run);

    auto* posture = new BAPCombinerParallel(id, false);
    // Tested from the highest pose down: behind a low wall the line of fire reaches a standing
    // soldier but not a crouching one, so the soldier crouches. Lying is what remains when both
    // fail and is not tested itself.
    posture->addStatement(new BAPFlowCIf(danger.lineOfFire(SPStanding),
                                         new BAPFlowCIf(danger.lineOfFire(SPCrouching), pose(SPLying, id),
                                                        pose(SPCrouching, id), id, false),
                                         pose(SPStanding, id), id, false));
    body->addStatement(posture);
    // The watch lasts while there is no line of fire; once there is one, the loop ends and with it
    // the last step of the body.
    body->addStatement(new BAPFlowCWhile(new BAPConNot(danger.lineOfFire()), danger.look(kWatch), id));
    return wrap(i, point, body);
}

} // namespace vorn::qz::ai
