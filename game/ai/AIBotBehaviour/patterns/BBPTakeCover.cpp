/*
 * Plans the retreat from a danger for vehicles and aircraft, and holds the per-bot data and
 * helpers that the soldier pattern shares. init fills a row, then createPlan calls start(), which
 * either keeps the current plan or drops it and resolves the bot's own vehicle. The vehicle
 * pattern then takes the danger from dangerPoint() and a stopping place from towardCover(), and
 * closes the plan with wrap(), whose record start() compares on the next request. The aircraft
 * pattern stores no danger or cover and works from its own position and facing.
 */
#include "game/ai/AIBotBehaviour/patterns/BBPTakeCover.h"

#include "core/math/Random.h"
#include "game/ai/AIBase/Bot.h"
#include "game/ai/AIBase/interfaces/IAIPathfinding.h"
#include "game/ai/AIBotActionPlan/actions/BAP3dMoves.h"
#include "game/ai/AIBotActionPlan/actions/BAPBasicActions.h"
#include "game/ai/AIBotActionPlan/BAPCombiner.h"
#include "game/ai/AIBotActionPlan/actions/BAPGroundMoves.h"
#include "game/ai/AIBotActionPlan/BAPLogic.h"
#include "game/ai/AIBotActionPlan/actions/BAPLookActions.h"
#include "game/ai/AIBotActionPlan/conditions/BAPObjectConditions.h"
#include "game/ai/AIBotActionPlan/BAPWrappers.h"
#include "game/ai/AIKnowledge/AIObject.h"
#include "game/ai/AIKnowledge/AITemplate.h"
#include "game/ai/AIKnowledge/IAIEnvironment.h"
#include "game/ai/AIKnowledge/Information.h"

namespace vorn::qz::ai {

using mox2::Pos2;
using mox2::Vec3;

namespace {

constexpr float kLookValue = 0.314f;
constexpr float kThreeQuarterTurn = 4.712389f;
constexpr float kAircraftAltitude = 100.0f;

// Going through int64 copies bit 31 into the upper half: 0x80000000 becomes 0xFFFFFFFF80000000,
// while 0x6 stays 0x6.
std::uint64_t widened(int mask) { return static_cast<std::uint64_t>(static_cast<std::int64_t>(mask)); }

BAPStatement* currentRoot(Bot* bot) { return bot->hasPlan() ? dynamic_cast<BAPStatement*>(bot->getPlan()) : nullptr; }

} // namespace

std::uint64_t inputMask(int input)
{
    // The & 31 keeps the shift count in range, so input 33 gives the same mask as input 1, namely
    // 2. Input 31 sets the sign bit and so fills the upper 32 bits too.
    return widened(static_cast<std::int32_t>(1u << (static_cast<unsigned>(input) & 31u)));
}

// The pointers may already be set when this returns false, so the result alone tells whether they
// can be used. maxSpeed() and vehicleNumber() read mobile unchecked and need a true result first.
bool BBPOwnVehicle::resolve(Bot* bot)
{
    info = resolveInformation(bot->getCurrentEquipment());
    if (!info || !info->getPlugIn(IPTControlInfo) || !info->getPlugIn(IPTMobile))
        return false;
    AITemplate* t = info->m_object ? info->m_object->getAITemplate() : nullptr;
    mobile = t ? dynamic_cast<AITemplateMobile*>(t->getPlugIn(AIOMobile)) : nullptr;
    control = t ? dynamic_cast<AITemplateControlInfo*>(t->getPlugIn(AIOControlInfo)) : nullptr;
    if (!mobile || !control)
        return false;
    driveControls = widened(control->getDriveControls());
    lookControls = widened(control->getLookControls());
    return true;
}

float BBPOwnVehicle::maxSpeed() const { return mobile->m_maxSpeed; }

int BBPOwnVehicle::vehicleNumber() const { return mobile->m_vehicleNumber; }

// The step lies at 4: v = 3 gives 4, v = 4 gives 2 and v = 20 gives 10.
float takeCoverArrivalRadius(float v) { return v < 4.0f ? 4.0f : v / 2.0f; }

// ------------------------------------------------------------ Shared data

BBPTakeCoverBase::BBPTakeCoverBase(int behaviourId) : BBPPattern(behaviourId)
{
    const auto n = static_cast<std::size_t>(getNBots());
    coverObjects = new std::uint32_t[n];
    coverPoints = new Vec3[n];
    dangerPositions = new Vec3[n];
    dangerObjects = new std::uint32_t[n];
    dangerIsObject = new std::uint8_t[n];
}

BBPTakeCoverBase::~BBPTakeCoverBase()
{
    delete[] coverObjects;
    delete[] coverPoints;
    delete[] dangerPositions;
    delete[] dangerObjects;
    delete[] dangerIsObject;
}

void BBPTakeCoverBase::init(Bot* bot, const Vec3& dangerPosition, const Vec3& coverPoint, unsigned coverObject)
{
    const int i = markInitiated(bot);
    if (i < 0)
        return;
    coverObjects[i] = coverObject;
    coverPoints[i] = coverPoint;
    dangerPositions[i] = dangerPosition;
    dangerIsObject[i] = 0;
}

void BBPTakeCoverBase::init(Bot* bot, unsigned dangerObject, const Vec3& coverPoint, unsigned coverObject)
{
    const int i = markInitiated(bot);
    if (i < 0)
        return;
    coverObjects[i] = coverObject;
    coverPoints[i] = coverPoint;
    dangerObjects[i] = dangerObject;
    dangerIsObject[i] = 1;
    // markInitiated() has already run, so an unresolved object must take the mark back; start()
    // then drops the old plan and answers null. The position stored is that of this moment, while
    // dangerPoint() asks the object again.
    if (Information* danger = resolveInformation(dangerObject))
        dangerPositions[i] = danger->getPosition();
    else
        initiated[i] = 0;
}

// -1 covers four cases: no row, not initiated, plan kept, own vehicle unresolved. answer is
// non-null in the third alone.
int BBPTakeCoverBase::start(Bot* bot, BBPOwnVehicle& own, BotScript*& answer)
{
    answer = nullptr;
    bool keep = false;
    const int i = planSlot(bot);
    if (i < 0)
        return -1;
    if (!initiated[i]) {
        clearPlanState(bot);
        dropPlan(bot);
        return -1;
    }
    BAPStatement* root = currentRoot(bot);
    // The id and the info type must both match before the static_casts, since they are what shows
    // the root to be a BAPIWTakeCover.
    if (root && root->getBehaviourId() == behaviourId && root->getId() == BAPSTInfoWrapper &&
        static_cast<BAPInfoWrapper*>(root)->getInfoType() == BAPITTakeCover) {
        auto* wrapper = static_cast<BAPIWTakeCover*>(root);
        if (dangerIsObject[i]) {
            Information* danger = resolveInformation(dangerObjects[i]);
            Information* known = resolveInformation(wrapper->m_coverObject);
            // m_object is compared and not the handles, so two handles of one object match. A
            // danger that no longer resolves leaves keep false. Neither branch looks at the cover,
            // so a new cover object or point alone does not replace a running plan.
            keep = wrapper->m_hasObject && danger && known && danger->m_object == known->m_object &&
                   (wrapper->m_position - known->getPosition()).lengthSquared() < 1.0f;
        } else {
            // Compared squared: 2 m off gives 4 and keeps the plan, 3 m off gives 9 and does not.
            keep = !wrapper->m_hasObject && (wrapper->m_position - dangerPositions[i]).lengthSquared() < 9.0f;
        }
    }
    if (keep) {
        answer = root;
        return -1;
    }
    // The old plan goes before resolve() is tried, so a failure there leaves the bot with no plan.
    dropPlan(bot);
    clearPlanState(bot);
    return own.resolve(bot) ? i : -1;
}

bool BBPTakeCoverBase::dangerPoint(int row, Vec3& point) const
{
    if (!dangerIsObject[row]) {
        point = dangerPositions[row];
        return true;
    }
    Information* danger = resolveInformation(dangerObjects[row]);
    if (!danger)
        return false;
    point = danger->getPosition();
    return true;
}

Pos2 BBPTakeCoverBase::towardCover(int vehicle, const Vec3& coverPoint, Information* cover)
{
    Vec3 sense, local;
    if (IAIEnvironment::instance)
        IAIEnvironment::instance->pickRandomSensePosition(sense, local, Vec3(), cover->m_object);
    // Pos2 holds the ground plane, its y being the world z. The target starts at the cover point
    // and stays there when there is no path finder.
    Pos2 target(coverPoint.x, coverPoint.z);
    if (IAIPathfinding::instance)
        IAIPathfinding::instance->trace(vehicle, Pos2(coverPoint.x, coverPoint.z), Pos2(sense.x, sense.z), &target);
    return target;
}

BAPStatement* BBPTakeCoverBase::wrap(int row, const Vec3& danger, BAPStatement* body)
{
    BAPStatement* root = dangerIsObject[row] ? new BAPIWTakeCover(dangerObjects[row], body, behaviourId)
                                             : new BAPIWTakeCover(danger, body, behaviourId);
    root->parent = this;
    return root;
}

// ---------------------------------------------------------------- Vehicle

BotScript* BBPTakeCover::createPlan(Bot* bot)
{
    BBPOwnVehicle own;
    BotScript* answer = nullptr;
    const int i = start(bot, own, answer);
    if (i < 0)
        return answer;
    Information* cover = resolveInformation(coverObjects[i]);
    if (!cover || !cover->getPlugIn(IPTPhysical))
        return nullptr;
    Vec3 danger;
    if (!dangerPoint(i, danger))
        return nullptr;

    const Pos2 target = towardCover(own.vehicleNumber(), coverPoints[i], cover);
    const float v = own.maxSpeed();

    // Both must hold: the path has ended and the vehicle is near the target, within 10 at v = 20.
    auto* arrived = new BAPConAnd();
    arrived->addCondition(new BAPConEndOfPath());
    arrived->addCondition(new BAPConPosition(target, takeCoverArrivalRadius(v)));
    auto* run = new BAPCombinerParallel(behaviourId, false);
    run->addStatement(new BAPAMoveToFinding(bot, Vec3(target.x, 0.0f, target.y), v, v, arrived, own.driveControls,
                                            behaviourId, false, 0.0f));
    // An object is passed on by its handle; a position becomes a direction taken once, from where
    // the vehicle stands now.
    if (dangerIsObject[i])
        run->addStatement(new BAPALookAtObject(bot, dangerObjects[i], kLookValue, new BAPConFalse(), own.lookControls,
                                               behaviourId));
    else
        run->addStatement(new BAPALookInDir(danger - own.info->getPosition(), kLookValue, new BAPConFalse(),
                                            own.lookControls, behaviourId));
    auto* body = new BAPCombinerSerial(behaviourId);
    body->addStatement(new BAPAResetControls(true, false, false, behaviourId));
    body->addStatement(run);
    return wrap(i, danger, body);
}

// --------------------------------------------------------------- Aircraft

BotScript* BBPTakeCover3d::createPlan(Bot* bot)
{
    const int i = planSlot(bot);
    if (i < 0)
        return nullptr;
    if (!initiated[i]) {
        clearPlanState(bot);
        dropPlan(bot);
        return nullptr;
    }
    // A root of this behaviour is kept without any comparison of side or goal. Building anew on
    // each request would draw the side again and restart the turn.
    if (BAPStatement* root = currentRoot(bot); root && root->getBehaviourId() == behaviourId)
        return root;
    dropPlan(bot);
    clearPlanState(bot);
    // Like the vehicle pattern, an aircraft without its views gets no plan.
    BBPOwnVehicle own;
    if (!own.resolve(bot))
        return nullptr;

    const Vec3 f = own.info->getFaceing();
    // The facing turned by a quarter in the ground plane: (0, 0, 1) gives (1, 0), and the other
    // side (-1, 0). side must change together with n, since the roll takes side and the goal takes
    // n.
    Pos2 n(f.z, -f.x);
    int side = 0;
    if (mox2::uniformFromRaw(mox2::Rand.getRaw()) > 0.5f) {
        n = Pos2(-n.x, -n.y);
        side = 1;
    }
    const float reach = 2.0f * own.mobile->m_turnRadius;
    const Vec3 p = own.info->getPosition();
    // Level with the aircraft: a turn radius of 50 puts the goal 100 to the side. n is not
    // rescaled, so a climbing facing of (0, 0.6, 0.8) brings that down to 80.
    const Vec3 goal(p.x + n.x * reach, p.y, p.z + n.y * reach);
    const float v = own.maxSpeed();

    auto* root = new BAPCombinerSerial(behaviourId);
    root->addStatement(new BAPAResetControls(false, true, true, behaviourId));
    root->addStatement(new BAPARoll3d(bot, side, kThreeQuarterTurn, v, new BAPConFalse(), own.driveControls,
                                      kAircraftAltitude, behaviourId));
    root->addStatement(new BAPAMoveTo3d(bot, goal, goal, v, v, new BAPConPosition(goal, 0.25f * v), own.driveControls,
                                        kAircraftAltitude, behaviourId));
    root->parent = this;
    return root;
}

} // namespace vorn::qz::ai
