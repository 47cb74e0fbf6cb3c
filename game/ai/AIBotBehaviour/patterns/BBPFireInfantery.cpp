/*
 * Decides how a bot on the ground fights one target and turns the decision into a script. On each
 * createPlan call a Situation is read from bot, target and weapons, and a Tactic moves the slot's
 * stored mode and phase on: burst, throw, or a move to a better place. The result is a
 * FiringState; when it differs enough from the stored one it is saved, and createPlanInternal
 * builds a new plan from it, otherwise the running plan stays. Situation and Tactic live for one
 * call, while FiringState and Data persist per bot slot and carry the memory between calls.
 */
#include "game/ai/AIBotBehaviour/patterns/BBPFireInfantery.h"
#include "game/ai/AIBotBehaviour/patterns/BBPFireParts.h"
#include "game/ai/AIBotBehaviour/behaviours/WeaponChoice.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

#include "core/math/Random.h"
#include "game/ai/AIBase/geometry/Geometry.h"
#include "game/ai/AIBase/interfaces/IAIDebugRenderer.h"
#include "game/ai/AIBase/interfaces/IAIMain.h"
#include "game/ai/AIBase/interfaces/IAIPathfinding.h"
#include "game/ai/AIBase/interfaces/IBotManager.h"
#include "game/ai/AIBase/InformationType.h"
#include "game/ai/AIBase/botfaces/BotFiring.h"
#include "game/ai/AIBot/BotSenses.h"
#include "game/ai/AIBotActionPlan/actions/BAPAimActions.h"
#include "game/ai/AIBotActionPlan/actions/BAPBasicActions.h"
#include "game/ai/AIBotActionPlan/BAPCombiner.h"
#include "game/ai/AIBotActionPlan/BAPContext.h"
#include "game/ai/AIBotActionPlan/BAPFlowControl.h"
#include "game/ai/AIBotActionPlan/actions/BAPGroundMoves.h"
#include "game/ai/AIBotActionPlan/BAPLogic.h"
#include "game/ai/AIBotActionPlan/actions/BAPLookActions.h"
#include "game/ai/AIBotActionPlan/actions/BAPMoveActions.h"
#include "game/ai/AIBotActionPlan/conditions/BAPObjectConditions.h"
#include "game/ai/AIBotActionPlan/conditions/BAPPrecisionConditions.h"
#include "game/ai/AIBotActionPlan/actions/BAPWeaponActions.h"
#include "game/ai/AIBotActionPlan/conditions/BAPWeaponConditions.h"
#include "game/ai/AIBotActionPlan/BAPWrappers.h"
#include "game/ai/AIKnowledge/AIObject.h"
#include "game/ai/AIKnowledge/AIObjectPlugIns.h"
#include "game/ai/AIKnowledge/AIPlayer.h"
#include "game/ai/AIKnowledge/AITemplate.h"
#include "game/ai/AIKnowledge/IAIEnvironment.h"
#include "game/ai/AIKnowledge/Information.h"
#include "game/ai/AIKnowledge/InformationPlugIns.h"
#include "game/ai/AIKnowledge/Weapon.h"

namespace vorn::qz::ai {

using mox2::Pos2;
using mox2::Vec2;
using mox2::Vec3;
using namespace fireparts;

namespace {

constexpr SoldierPose kPostures[3] = {SPLying, SPCrouching, SPStanding};
// Shares its index with kPostures, which runs from low to high. A posture is taken only if the aim
// point is farther from its eye position than this.
constexpr float kPostureAllowedDist[3] = {40.0f, 20.0f, 0.0f};
constexpr int kHistoryLength = 8;
constexpr float kFiveDegrees = 0.0872665f;
constexpr std::uint64_t kReloadBit = 0x1000000u; // input 24
constexpr menu::RadioMessage kAttackMessage = static_cast<menu::RadioMessage>(94);

// Takes one number from the shared generator, so adding or removing a call shifts the later draws.
float draw() { return mox2::uniformFromRaw(mox2::Rand.getRaw()); }
// The fallback of 1 fails both chance tests below: without IAIMain no attack message is added and
// the soldier crouches instead of lying down.
float aiRandom() { return IAIMain::instance ? IAIMain::instance->getAIRandomValue() : 1.0f; }

// A Pos2 or Vec2 holds world x and z, so its y is the world's z. flat turns it back into a Vec3
// with height 0.
Vec2 xz(const Vec3& v) { return Vec2(v.x, v.z); }
Vec3 flat(const Pos2& p) { return Vec3(p.x, 0.0f, p.y); }
float length(const Vec3& v) { return std::sqrt(v.dot(v)); }
float length2(const Vec3& v) { return v.dot(v); }
float horizontalDistance(const Vec3& a, const Vec3& b)
{
    const float dx = a.x - b.x, dz = a.z - b.z;
    return std::sqrt(dx * dx + dz * dz);
}

int vehicleNumberOf(Information* own)
{
    auto* mobile = templatePart<AITemplateMobile>(own, AIOMobile);
    return mobile ? mobile->m_vehicleNumber : -1;
}

// The portal geometry lives on the sector's AI object.
AIObjectCover* portalsOf(Information* sector)
{
    return sector && sector->m_object ? static_cast<AIObjectCover*>(sector->m_object->getPlugIn(AIOCover))
                                      : nullptr;
}

unsigned portalCount(Information* sector)
{
    // Without geometry the count is 0, so loops over portals do not run and getAttackPortal
    // reports -1.
    AIObjectCover* cover = portalsOf(sector);
    return cover ? cover->getPortalCount() : 0u;
}

// The world centre and normal of a portal; false for an index the sector
// does not have.
bool worldPortal(Information* sector, int portal, Vec3& centre, Vec3& normal)
{
    AIObjectCover* cover = portalsOf(sector);
    if (!cover || portal < 0 || static_cast<unsigned>(portal) >= cover->getPortalCount())
        return false;
    // The portal is stored in the sector's own space. The centre is transformed as a point and the
    // normal as a direction, which takes no translation. On false neither output is written.
    const mox2::Mat4& m = sector->getTransformation();
    centre = m.transformPoint(cover->getPortalCenter(static_cast<unsigned>(portal)));
    normal = m.transformVector(cover->getPortalNormal(static_cast<unsigned>(portal)));
    return true;
}

// The valid point on the way from from towards to; from itself without
// path finding or when none is found.
Pos2 validPoint(int vehicle, const Vec3& from, const Vec3& to)
{
    Pos2 out = xz(from);
    if (IAIPathfinding* pf = IAIPathfinding::instance)
        pf->traceValidPoint(vehicle, xz(from), xz(to), out);
    return out;
}

WeaponTemplate* templateOf(Weapon* w) { return w ? w->getTemplate() : nullptr; }
float minRangeOf(Weapon* w) { return w ? w->getTemplate()->m_minRange : 0.0f; }
float maxRangeOf(Weapon* w) { return w ? w->getTemplate()->m_maxRange : 0.0f; }
// Needs a non-null weapon. One with exactly one magazine counts as not reloadable and gets no
// reload steps in the plan.
bool reloadable(Weapon* w) { return !w->hasAutoReload() && w->getNMags() != 1; }

BAPCondition* both(BAPCondition* a, BAPCondition* b)
{
    auto* all = new BAPConAnd();
    all->addCondition(a);
    all->addCondition(b);
    return all;
}

} // namespace

// ------------------------------------------------------------- Geometry

void getWeaponFiringPosition(bool& tooFar, bool& mustMove, Vec3& position, Information* own, IPIMobile*,
                             Weapon* weapon, Information* target)
{
    const Vec3 d = target->getPosition() - own->getPosition();
    const float dist = length(d);
    const float minR = minRangeOf(weapon), maxR = maxRangeOf(weapon);
    // position is written only in the last branch below, so callers must not read it when mustMove
    // comes from being too close.
    tooFar = mustMove = false;
    // Weapons with a minimum range under 10 just report that the target is too far; the others are
    // given a place to move to instead.
    if (minR < 10.0f && dist > maxR) {
        tooFar = true;
    } else if (dist < minR) {
        mustMove = true;
    } else if (dist > maxR) {
        const Vec3 candidate = own->getPosition() + d * ((dist + 3.0f - minR) / dist);
        position = flat(validPoint(vehicleNumberOf(own), candidate, target->getPosition()));
        mustMove = true;
    }
}

void getFiringPose(bool& found, SoldierPose& pose, Information* own, Information* target, Vec3 aimPoint,
                   bool skipLineTest)
{
    // Postures are tried from lying to standing, and the first with a clear line and enough
    // distance wins. With the aim point 30 from the eye, lying needs more than 40 and fails,
    // crouching needs more than 20 and is taken. pose is left alone when found is false.
    found = false;
    if (!hasType(own->m_types, ITSoldier) || !own->m_object)
        return;
    // Reused, so that choosing a pose allocates nothing once warmed up.
    static thread_local std::vector<IAIObject*> ignore;
    ignore.assign({own->m_object, target ? target->m_object : nullptr});
    IAIEnvironment* environment = IAIEnvironment::instance;
    const int targetSide = target ? target->getSide() : 0;
    for (int k = 0; k < 3; ++k) {
        // The camera position of a pose is relative to the soldier, so it is moved into the world
        // before it is tested.
        const Vec3 eye = own->getTransformation().transformPoint(own->m_object->getSoldierPoseCameraPosition(kPostures[k]));
        if (!skipLineTest && environment &&
            environment->collideLineWithWorld(eye, aimPoint, ignore, false, 0.0f, true, true, targetSide, true, false))
            continue;
        if (length(eye - aimPoint) > kPostureAllowedDist[k]) {
            found = true;
            pose = kPostures[k];
            return;
        }
    }
}

int getAttackPortal(Information* own, Weapon* weapon, Information* ownSector, IPICover*, Information* target,
                    Information* targetSector, IPICover*)
{
    // An own sector decides at once: portal 0 if the target has no sector, -1 if it has one. Mode
    // 7 uses this by passing no target sector, while modes 3 and 6 pass no own sector so that the
    // scan below runs.
    if (ownSector)
        return targetSector ? -1 : 0;
    if (!targetSector)
        return -1;
    AIObjectCover* cover = portalsOf(targetSector);
    const float mid = 0.5f * (minRangeOf(weapon) + maxRangeOf(weapon));
    int best = -1;
    float bestCost = 0.0f;
    for (unsigned j = 0, n = portalCount(targetSector); j < n; ++j) {
        Vec3 c, normal;
        worldPortal(targetSector, static_cast<int>(j), c, normal);
        // Weighs 0.3 of the way to a spot at middle range in front of the portal, the target's
        // distance from a point 5 behind it, and the portal's half widths. Example: way 40, target
        // 10, widths 1 and 1 cost 12 + 10 + 2 = 24; way 20, target 18 and the same widths cost 26,
        // so the farther spot wins.
        const float cost = 0.3f * length(c + normal * mid - own->getPosition()) +
                           length(target->getPosition() - (c - normal * 5.0f)) + cover->getPortalXZExtentL(j) +
                           cover->getPortalXZExtentR(j);
        // The strict comparison keeps the earlier portal on a tie.
        if (best < 0 || cost < bestCost) {
            best = static_cast<int>(j);
            bestCost = cost;
        }
    }
    return best;
}

bool getPortalFiringPosition(Vec3& position, Vec3& direction, Information* own, IPIMobile*, Weapon* weapon,
                             Information*, Information* sector, IPICover*, int portal)
{
    Vec3 c, n;
    if (!worldPortal(sector, portal, c, n))
        return false;
    // The search runs outwards along the normal from the weapon's minimum to its maximum range, so
    // a point found on it suits the weapon.
    const Vec3 a = c + n * minRangeOf(weapon);
    const Vec3 b = c + n * maxRangeOf(weapon);
    if (IAIDebugRenderer* debug = IAIDebugRenderer::instance)
        debug->renderLine(a, b, 0xff0000u, 10.0f);
    IAIPathfinding* pf = IAIPathfinding::instance;
    const int vehicle = vehicleNumberOf(own);
    Pos2 p;
    if (!pf || !pf->traceValidPoint(vehicle, xz(a), xz(b), p))
        return false;
    // q starts as p, so if the trace does not move it the position is p itself.
    Pos2 q = p;
    pf->trace(vehicle, p, xz(b), &q);
    // Picks a random place between the first valid point and the far end of the trace; a draw of
    // 0.25 lies a quarter of the way out. This keeps bots from gathering on one spot.
    const float r = draw();
    position = Vec3(r * q.x + (1.0f - r) * p.x, c.y, r * q.y + (1.0f - r) * p.y);
    // The direction is horizontal and points back at the portal; continuePortalApproach compares
    // it with the bot's actual view of the portal.
    Vec3 towards(c.x - position.x, 0.0f, c.z - position.z);
    towards.normalize();
    direction = towards;
    return true;
}

bool getPortalLookAtPosition(Vec3& position, Information* own, IPIMobile*, Information* sector, IPICover*, Weapon*,
                             Information*, int portal)
{
    Vec3 c, n;
    if (!worldPortal(sector, portal, c, n))
        return false;
    // Looks from the portal centre up to 100 against the normal for a valid point. The result is
    // false only for a portal that does not exist.
    position = flat(validPoint(vehicleNumberOf(own), c, c - n * 100.0f));
    return true;
}

namespace {

Vec3 shortOf(const Vec3& ownPosition, const Vec3& spottedPoint, Vec3& u, float& e)
{
    const Vec3 d = spottedPoint - ownPosition;
    const float dist = length(d);
    // If both points coincide there is no direction, so a fixed one is used instead of dividing by
    // zero.
    u = dist > 0.0f ? d * (1.0f / dist) : Vec3(1.0f, 0.0f, 0.0f);
    // Distance to the shortened point, negative when the spotted point is nearer than 10. Example:
    // spotted 35 away gives e = 25 and a point 25 along the way.
    e = dist - 10.0f;
    return spottedPoint - u * 10.0f;
}

} // namespace

bool getIndirectWeaponCloseToFiringPositions(Vec3& position, Vec3& aimPoint, Information* own, IPIMobile*,
                                             Weapon* weapon, Information* target, const Vec3& spottedPoint)
{
    const Vec3 ownPosition = own->getPosition();
    Vec3 u;
    float e;
    // Written on both outcomes, so the caller has an aim point even when no move is needed and
    // false is returned.
    aimPoint = shortOf(ownPosition, spottedPoint, u, e);
    const float minR = minRangeOf(weapon), maxR = maxRangeOf(weapon);
    const int vehicle = vehicleNumberOf(own);
    // Too close: step back far enough to stand 3 beyond the minimum range. With a minimum of 15
    // and e = 10 the step is 15 + 3 - 10 = 8, which makes e 18.
    if (e < minR) {
        position = flat(validPoint(vehicle, ownPosition - u * (minR + 3.0f - e), ownPosition));
        return true;
    }
    if (e > maxR) {
        position = flat(validPoint(vehicle, ownPosition + u * (e + 3.0f - minR), target->getPosition()));
        return true;
    }
    return false;
}

bool detectAimingFailure(BBPFireInfantery::Data& data, std::int32_t shotsFired, const Vec3& position, float now)
{
    // A new shot or a step beyond kStandingStep restarts the clock. Failure is therefore reported
    // only for a bot that has stood still without firing for longer than kHeldFire.
    if (shotsFired != data.lastShotCount || horizontalDistance(position, data.lastShotPosition) > kStandingStep) {
        data.lastShotCount = shotsFired;
        data.lastShotTime = now;
        data.lastShotPosition = position;
        return false;
    }
    return now - data.lastShotTime > kHeldFire;
}

void BBPFireInfantery::calculateAwayPosition(const Vec3& from, const Vec3& threat, int vehicleNumber, Vec3& result,
                                             float radius)
{
    const Vec2 p = xz(from), q = xz(threat);
    Vec2 dir = p - q;
    // Own position and threat nearly coincide, so normalising would be unstable; an arbitrary
    // direction is taken.
    if (dir.dot(dir) <= 0.1f)
        dir = Vec2(1.0f, 0.0f);
    else
        dir.normalize();
    Vec2 best = p;
    float bestDist2 = 0.0f;
    // A point counts as good enough within 1 of the full radius. For a radius of 15 the squared
    // distance has to exceed 14 * 14 = 196.
    const float limit = (radius - 1.0f) * (radius - 1.0f);
    // The angle swings out on alternating sides: 0, 15, -15, 30, -30 degrees and so on up to about
    // a right angle. Directions straight away from the threat are thus tried first.
    float angle = 0.0f;
    do {
        Pos2 reached = p;
        if (TraceUtils::tracePointOnCircle(dir, q, p, vehicleNumber, angle, radius, reached)) {
            const Vec2 d = q - reached;
            if (d.dot(d) > bestDist2) {
                best = reached;
                bestDist2 = d.dot(d);
            }
        }
        // Flipping the sign visits the other side, and the step is added only when the value is
        // back at or above 0. Negating 0 still passes that test, so the first turn moves on to 15
        // degrees.
        angle = -angle;
        if (angle >= 0.0f)
            angle += 0.2617994f;
    } while (bestDist2 <= limit && angle <= 1.5707964f);
    // Without a successful trace best is still the own position, so the bot stays where it is. The
    // height is 0.
    result = Vec3(best.x, 0.0f, best.y);
}

// -------------------------------------------------------------- Pattern

BBPFireInfantery::BBPFireInfantery(int behaviourId) : BBPFire(behaviourId)
{
    // Both arrays are sized once, with one entry per bot, and use the same slot index as targets
    // and initiated. The destructor releases them.
    const auto n = static_cast<std::size_t>(getNBots());
    firingStates = new FiringState[n];
    fireData = new Data[n];
}

BBPFireInfantery::~BBPFireInfantery()
{
    delete[] firingStates;
    delete[] fireData;
}

void BBPFireInfantery::init(Bot* bot, unsigned int target, int preferredWeapon, bool first, bool)
{
    const int i = slot(bot);
    if (i < 0)
        return;
    // Read before storeTarget, so that it shows the slot's state before this call. A repeated init
    // keeps mode and phase, and a changed target is noticed later by forgetWhenStale.
    const bool fresh = initiated[i] == 0;
    storeTarget(bot, target, preferredWeapon);
    if (fresh) {
        Data& d = fireData[i];
        d.mode = 0;
        d.phase = 0;
        d.decisionTime = 0.0f;
        d.coolDown = 10.0f;
        // With no stored target the next call sees a different one, which makes forgetWhenStale
        // start the tactic's memory afresh.
        firingStates[i].target = kNoHandle;
    }
    // The root wrapper carries it; the infantry fire behaviour passes false.
    firstFlag = first;
}

namespace {

// What createPlan reads of the bot's own side.
struct OwnSide {
    Information* info = nullptr;
    IPIArmament* armament = nullptr;
    IPIPhysical* physical = nullptr;
    IPIControlInfo* controlInfo = nullptr;
    AITemplateControlInfo* controls = nullptr;
    IPIMobile* mobile = nullptr;
    AIPlayer* player = nullptr;

    bool resolve(Bot* bot)
    {
        info = resolveInformation(bot->getCurrentEquipment());
        player = bot->getPlayer();
        // A free fire position fires with the soldier's own weapons.
        Information* armed = info;
        if (info && hasType(info->m_types, ITFreeFirePos)) {
            AIObject* soldier = player ? player->getSoldier() : nullptr;
            armed = soldier ? resolveInformation(static_cast<std::uint32_t>(soldier->getInformation(bot->getSide())))
                            : nullptr;
        }
        armament = view<IPIArmament>(armed, IPTArmament);
        physical = view<IPIPhysical>(info, IPTPhysical);
        controlInfo = view<IPIControlInfo>(info, IPTControlInfo);
        controls = templatePart<AITemplateControlInfo>(info, AIOControlInfo);
        mobile = view<IPIMobile>(info, IPTMobile);
        // mobile is left out of the test on purpose of the callers: a null one means the bot
        // cannot move and leads to the stationary variants of the tactic.
        return info && armament && physical && controlInfo && controls && player;
    }
};

// The tactic's numbers.
constexpr float kMemoryPause = 5.0f;           // s without a call: the tactical memory starts afresh
constexpr float kLostSightPatience = 5.0f;     // s a burst goes on at a target out of sight, at least,
constexpr float kLostSightPatienceSpread = 15.0f; // and up to this much more, drawn
// Corresponds to an angle of about 20 degrees.
constexpr float kPortalAlignment = 0.94f;      // cosine: the firing position faces the portal
constexpr float kMinRangeMargin = 1.0f;        // m beyond the minimum range before backing away ends
constexpr float kAwayFactor = 2.0f;            // the away circle: twice the minimum range,
constexpr float kAwayExtra = 5.0f;             // plus this
constexpr float kAwayKeep = 0.75f;             // of it, squared against a length: the away point still holds
constexpr float kBurstHistoryWeight = 0.1f;    // a burst's value: 1 / (this x bursts so far)
constexpr float kAfterMoveDamping = 5.0f;      // a burst right after a move counts a fifth
constexpr float kThrowWithLine = 0.5f;         // a throw with an indirect line at the target
constexpr float kThrowWithoutLine = 0.05f;     // and without one
constexpr float kShortThrow = 0.5f;            // a throw short of where the target was seen
constexpr float kShortOfSpot = 5.0f;           // m short of the spotted point, for the line test
constexpr float kTargetPortalMove = 0.4f;      // going in front of a portal of the target's sector
constexpr float kCloseIn = 0.3f;               // closing in on a target out of sight
constexpr float kMinCloseInDistance = 1.0f;    // m to the spotted point at least
constexpr float kThrowCoolDown = 5.0f;         // s after a throw set-up, at least,
constexpr float kThrowCoolDownSpread = 5.0f;   // and up to this much more, drawn
constexpr int kDefaultBurst = 10;              // shots of a burst weapon without an initial magazine
constexpr float kSingleShotsBase = 2.0f;       // single shots: 2 to 4
constexpr float kSingleShotsSpread = 3.0f;
constexpr float kCloseInReachFactor = 2.0f;    // out of sight, arrival counts at twice the radius
constexpr float kStateShift2 = 0.09f;          // squared: a look or position 0.3 m off is new
constexpr float kStoredPositionBound = 0.7f;   // beyond the minimum range, squared against a length

// The line tests' ignore list, reused: a kept plan allocates nothing.
std::vector<IAIObject*>& ignoreList()
{
    // One list per thread. readTarget fills it, and readSight and the indirect line tests read it
    // afterwards in the same call.
    static thread_local std::vector<IAIObject*> ignore;
    return ignore;
}

// What one createPlan call reads of the bot, its target and its weapons.
struct Situation {
    // Fill in the order readOwn, readTarget, readWeapons, readSight: distances need the own
    // position, weapon choice needs the distance, and the sight test needs target, camera and
    // ignore list. The pointers are borrowed for the one call.
    OwnSide own;
    Vec3 camera;
    Vec3 ownPosition;
    bool ownMobile = false;
    bool independentControls = false;
    int vehicle = -1;
    Information* ownSector = nullptr;
    IPICover* ownSectorCover = nullptr;

    std::uint32_t targetHandle = kNoHandle;
    Information* t = nullptr;
    Bot::SpottedObject* record = nullptr;
    IPIPhysical* tPhysical = nullptr;
    bool lowDetailTarget = false;
    Vec3 targetPosition;
    std::uint32_t targetSectorHandle = kNoHandle;
    Information* targetSector = nullptr;
    IPICover* targetSectorCover = nullptr;
    int ownSide = 0;
    float dist = 0.0f;
    float spotDist = 0.0f;
    Vec3 spotDir;

    int directIndex = -1;
    int throwIndex = -1;
    Weapon* wDirect = nullptr;
    Weapon* wThrow = nullptr;
    Weapon* wState = nullptr;
    Weapon* wAny = nullptr;

    Vec3 aimPoint;
    IAIEnvironment* environment = nullptr;
    bool visible = false;
    float time = 0.0f;

    // The own side's views and where it stands; false when a view is missing.
    bool readOwn(Bot* bot)
    {
        if (!own.resolve(bot))
            return false;
        // Row 3 of the transformation holds the translation, here the place of the camera.
        camera = own.player->getCameraTransformation().getRow(3);
        ownPosition = own.info->getPosition();
        ownMobile = own.mobile != nullptr;
        // True when the drive and aim masks share no bit, so moving does not disturb aiming. Drive
        // 0011 and aim 1100 are independent; aim 0110 shares a bit and is not. Together with
        // mobile this selects the assault form.
        independentControls = ownMobile && (own.controls->getDriveControls() & own.controls->getAimControls()) == 0;
        vehicle = vehicleNumberOf(own.info);
        ownSector = ownMobile && own.mobile->getSector() != -1
                        ? resolveInformation(static_cast<std::uint32_t>(own.mobile->getSector()))
                        : nullptr;
        ownSectorCover = view<IPICover>(ownSector, IPTCover);
        return true;
    }

    // The target, redirected to the occupant when its unit asks for it;
    // false when it, its physical view or the bot's record of it is missing.
    bool readTarget(Bot* bot, std::uint32_t behaviourTargetHandle)
    {
        targetHandle = behaviourTargetHandle;
        t = resolveInformation(targetHandle);
        Information* behaviourTarget = t;
        bool redirected = false;
        if (auto* unit = view<IPIUnit>(t, IPTUnit)) {
            auto* unitTemplate = templatePart<AITemplateUnit>(t, AIOUnit);
            if (unitTemplate && unitTemplate->m_alwaysTargetSoldier) {
                const auto occupied = static_cast<std::uint32_t>(unit->getOccupiedObject(bot->getSide()));
                Information* occupant = occupied != kNoHandle ? resolveInformation(occupied) : nullptr;
                Bot::SpottedObject* occupantRecord = occupant ? bot->getSpottedObjectFromHandle(occupied) : nullptr;
                // The redirect needs the bot's own record of the occupant. Without one the vehicle
                // stays the target, and handle, information and record change together so that
                // they describe the same object.
                if (occupantRecord) {
                    targetHandle = occupied;
                    t = occupant;
                    record = occupantRecord;
                    redirected = true;
                }
            }
        }
        if (!redirected)
            record = bot->getSpottedObjectFromHandle(targetHandle);
        tPhysical = view<IPIPhysical>(t, IPTPhysical);
        if (!t || !tPhysical || !record)
            return false;
        Bot* targetBot = IBotManager::instance && t->m_object ? IBotManager::instance->getBot(t->m_object) : nullptr;
        // For a target bot below full detail the line tests are skipped and taken as clear.
        lowDetailTarget = targetBot && static_cast<int>(targetBot->getLodLevel()) > 0;
        targetPosition = t->getPosition();
        if (auto* tMobile = view<IPIMobile>(t, IPTMobile)) {
            targetSectorHandle = static_cast<std::uint32_t>(tMobile->getSector());
            targetSector = targetSectorHandle != kNoHandle ? resolveInformation(targetSectorHandle) : nullptr;
        }
        targetSectorCover = view<IPICover>(targetSector, IPTCover);
        // The first time this record is fired at, its shot and hit counts start from zero.
        if (!record->firedAt) {
            record->shotCount = 0;
            record->hitCount = 0;
            record->firedAt = true;
        }
        ignoreList().assign({own.info->m_object, t->m_object});
        // The vehicle around a redirected occupant is ignored too, or it would block the line to
        // the soldier inside.
        if (redirected && behaviourTarget)
            ignoreList().push_back(behaviourTarget->m_object);
        ownSide = own.info->getSide();
        dist = length(targetPosition - ownPosition);
        spotDist = length(record->worldPoint - ownPosition);
        spotDir = spotDist > 0.0f ? (record->worldPoint - ownPosition) * (1.0f / spotDist) : Vec3();
        return true;
    }

    // The direct and the throw weapon for this target; false when neither
    // harms it.
    bool readWeapons(int preferredWeapon, std::int32_t stateWeapon)
    {
        const std::vector<Weapon*>& weapons = own.armament->getWeapons();
        const int strengthType = tPhysical->getStrengthType();
        directIndex = choseWeapon(weapons, preferredWeapon, dist, strengthType, true, false);
        throwIndex = soldier_choseThrownWeapon(weapons, preferredWeapon, dist, strengthType);
        wDirect = directIndex != -1 ? own.armament->getWeapon(directIndex) : nullptr;
        wThrow = throwIndex != -1 ? own.armament->getWeapon(throwIndex) : nullptr;
        // The weapon of the stored state, which may differ from both new choices; running phases
        // are judged by it, new ones by wDirect and wThrow.
        wState = stateWeapon != -1 ? own.armament->getWeapon(stateWeapon) : nullptr;
        wAny = wDirect ? wDirect : wThrow;
        return directIndex != -1 || throwIndex != -1;
    }

    // Whether the bot sees the point it aims at from its camera.
    void readSight()
    {
        // The spotted point is kept in the target's own space, so it follows the target as that
        // moves and turns.
        aimPoint = t->getTransformation().transformPoint(record->localPoint);
        environment = IAIEnvironment::instance;
        // A record marked as lost rules sight out. After that a low detail target or a missing
        // environment counts as visible, and only the remaining case pays for a line test.
        visible = !record->lostSight &&
                  (lowDetailTarget || !environment ||
                   !environment->collideLineWithWorld(camera, aimPoint, ignoreList(), false, 0.0f, true, true,
                                                      ownSide < 2 ? 2 : 1, true, false));
        // Read once, so that the decisions of this call share one time.
        time = now();
    }
};

// One createPlan call's walk through the tactic: the current mode goes on
// or ends, a mode is chosen, and its phase is set up into the firing state
// L of the plan to build.
class Tactic {
public:
    // Drop makes createPlan drop the plan and return null. Rebuild lets rebuildNeeded choose
    // between the running plan and a new one. Tail leaves the matter open, and setUp settles it
    // from next.
    enum class Step { Drop, Tail, Rebuild };

    Tactic(const Situation& s, BBPFireInfantery::FiringState& state, BBPFireInfantery::Data& data,
           BBPFireInfantery& pattern)
        : s(s), S(state), D(data), pattern(pattern)
    {
    }

    // A new target or a long pause: the tactical memory starts afresh.
    void forgetWhenStale()
    {
        // lastCall is written by setUp, so calls that return before it also count as a pause.
        const bool pause = s.time - D.lastCall > kMemoryPause;
        if (S.target != s.targetHandle || pause) {
            D.mode = 0;
            D.history.clear();
            D.targetSector = kNoHandle;
            D.portal = -1;
            D.decisionTime = 0.0f;
            D.coolDown = 0.0f;
        }
        // The time without a shot counts across bursts and targets: a burst
        // set up again, or a bot turning from one enemy to the next every
        // few seconds, does not start it afresh; only a pause does.
        if (pause) {
            // Shots and position are taken as they are now, so the idle time before the pause is
            // not held against the bot.
            D.lastShotCount = stateShots();
            D.lastShotTime = s.time;
            D.lastShotPosition = s.ownPosition;
        }
    }

    // Whether the current mode goes on, ends, or completes into the history.
    void continueMode()
    {
        // The arrival test of mode 5 measures to where the target was seen.
        distToPosition = std::numeric_limits<float>::infinity();
        // Without a position the distance stays infinite, so the arrival tests below cannot
        // succeed.
        if (D.mode == 5)
            distToPosition = horizontalDistance(s.ownPosition, s.record->worldPoint);
        else if (S.hasPosition)
            distToPosition = horizontalDistance(s.ownPosition, S.position);
        minR = minRangeOf(s.wState);
        maxR = maxRangeOf(s.wState);
        // Modes: 0 none, 1 burst with the direct weapon, 2 throw at the target, 3 throw at a
        // portal of its sector, 4 throw short of the spotted point, 5 close in, 6 go in front of a
        // portal of the target's sector, 7 go to a portal of the own sector. Phases: 0 to be set
        // up, 1 moving, 2 backing away, 3 firing.
        switch (D.mode) {
        case 0:
            endMode();
            break;
        case 1:
            continueBurst();
            break;
        case 2:
        case 3:
        case 4:
            continueThrow();
            break;
        case 5:
            if (D.phase == 1) {
                // Example: an arrival radius of 3 ends the move within 3 of the spotted point
                // while the aim point is visible, but already within 6 when it is not.
                const float reach = s.visible ? S.arrivalRadius : kCloseInReachFactor * S.arrivalRadius;
                if (reach > distToPosition)
                    completeMode();
            }
            break;
        case 6:
        case 7:
            if (D.phase == 1 && S.arrivalRadius > distToPosition)
                completeMode();
            break;
        default:
            break;
        }
    }

    // The history keeps the newest completed modes; c counts them by mode.
    void countHistory()
    {
        // completeMode adds at the front, so cutting at the back removes the oldest entries. This
        // runs after continueMode, so a mode completed in this call is counted.
        while (static_cast<int>(D.history.size()) > kHistoryLength)
            D.history.pop_back();
        for (const BBPFireInfantery::Data::FireDecision& entry : D.history)
            if (entry.mode >= 0 && entry.mode < 8)
                ++c[entry.mode];
    }

    // Candidates in the order 1, 2, 3, 4, 7, 6, 5, each taken when its
    // value beats a draw; the first eligible one when none is and the bot
    // has no mode.
    void chooseMode()
    {
        // Time since the last throw was set up; throwSetUp stores both the start and the length of
        // the cool-down.
        const bool cooling = s.time - D.decisionTime < D.coolDown;
        current234 = D.mode >= 2 && D.mode <= 4;
        current1 = D.mode == 1;
        afterMove = D.mode >= 5 && D.mode <= 7 && s.ownMobile;
        current0 = D.mode == 0;
        const int thrown = c[2] + c[3] + c[4];
        const int newest = D.history.empty() ? 0 : D.history.front().mode;
        // At most one throw may be in the history, and it must not be the newest entry. Newest
        // first, 1, 3, 1 allows another throw, while 3, 1, 1 does not.
        const bool throwAllowed = thrown <= 1 && (thrown == 0 || newest < 2 || newest > 4);
        // Without a direct weapon the history rule is waived, since throwing is all the bot can
        // do, but the cool-down still holds. A throw may break off a running move, not a burst.
        const bool throwOpen = s.wThrow && !cooling && (afterMove || current0) && (throwAllowed || !s.wDirect);
        consider(1, s.wDirect && !current1, [&] { return burstValue(); });
        consider(2, throwOpen, [&] { return indirectLine(s.aimPoint) ? kThrowWithLine : kThrowWithoutLine; });
        consider(3, throwOpen && s.targetSectorCover, [&] {
            // More portals make this throw more likely: one gives 1 - 1/3 = 0.67, two give 1 - 1/9
            // = 0.89, and none gives 0.
            const auto n = static_cast<float>(portalCount(s.targetSector));
            return 1.0f - 1.0f / (2.0f * n * n + 1.0f);
        });
        // Arguments are evaluated before the call, so this outer test saves the costly line test
        // when a mode is already chosen.
        if (chosen < 0 && throwOpen)
            consider(4, indirectLine(s.record->worldPoint - s.spotDir * kShortOfSpot), [] { return kShortThrow; });
        consider(7, s.ownMobile && s.ownSectorCover && current0, [&] { return ownPortalValue(); });
        // Repetition makes a move less likely: 0.4 for none or one in the history, 0.2 for two.
        // Mode 5 below is damped in the same way from 0.3.
        consider(6, s.ownMobile && s.targetSectorCover && current0,
                 [&] { return c[6] > 0 ? kTargetPortalMove / static_cast<float>(c[6]) : kTargetPortalMove; });
        consider(5, s.ownMobile && !s.visible && current0 && s.spotDist > kMinCloseInDistance,
                 [&] { return c[5] > 0 ? kCloseIn / static_cast<float>(c[5]) : kCloseIn; });
        // A bot without a mode takes the first eligible candidate even if it lost its draw, or
        // stays at 0 if there was none. A running mode that nothing replaced keeps its phase and
        // the value of next from continueMode.
        if (chosen >= 0 || D.mode == 0) {
            next = true;
            D.phase = 0;
            D.mode = chosen >= 0 ? chosen : fallback;
        }
    }

    // The current mode's phase, set up into L.
    Step setUp()
    {
        D.lastCall = s.time;
        // Starts from the stored state, so fields that a phase does not touch keep their values
        // and cause no rebuild.
        L = S;
        L.target = s.targetHandle;
        L.position = s.ownPosition;
        Step step = Step::Tail;
        switch (D.mode) {
        case 0:
            L.hasPosition = false;
            L.checkLineOfFire = false;
            L.weapon = -1;
            break;
        case 1:
            step = setUpBurst();
            break;
        case 2:
            if (D.phase == 0)
                step = fireSetUpThrow();
            else if (D.phase == 3)
                step = firingPhase();
            break;
        case 3:
            step = setUpPortalThrow();
            break;
        case 4:
            step = setUpShortThrow();
            break;
        case 5:
            step = setUpCloseIn();
            break;
        case 6:
            step = setUpTargetPortal();
            break;
        case 7:
            step = setUpOwnPortal();
            break;
        default:
            break;
        }
        // An open step ends the plan if the phase is over and otherwise lets it go on.
        if (step == Step::Tail)
            step = next ? Step::Drop : Step::Rebuild;
        return step;
    }

    // The running plan stays unless the state moved on.
    bool rebuildNeeded(BotScript* plan, int behaviourId) const
    {
        // A null or foreign plan fails one of the first tests, which must therefore come first.
        // For shots only the change from a plan without fire to one with fire counts. A look point
        // 0.2 off gives 0.04 and keeps the plan, while 0.4 off gives 0.16, above 0.09, and
        // replaces it.
        auto* root = dynamic_cast<BAPStatement*>(plan);
        return !plan || !root || root->getBehaviourId() != behaviourId || L.target != S.target ||
               L.weapon != S.weapon || (S.shots == 0 && L.shots != 0) ||
               L.independentControls != S.independentControls ||
               (L.hasLookAt && (!S.hasLookAt || length2(L.lookAt - S.lookAt) > kStateShift2)) ||
               (L.hasPosition && (!S.hasPosition || length2(L.position - S.position) > kStateShift2)) ||
               L.movingAway != S.movingAway ||
               // A squared distance against a length, as the tactic has always had it.
               (s.wDirect && length2(L.position - S.position) < minRangeOf(s.wDirect) + kStoredPositionBound);
    }

    // The state being worked out. The stored S stays unchanged during the walk, and createPlan
    // copies L over it when it builds a new plan.
    BBPFireInfantery::FiringState L;

private:
    std::int32_t stateShots() const { return s.wState ? s.own.player->getNumShotsFired(s.wState) : 0; }
    void endMode()
    {
        D.mode = 0;
        D.phase = 0;
        next = true;
    }
    void completeMode()
    {
        // The mode has to be recorded before endMode sets it to 0. Modes that just end, without
        // completing, leave no trace in the history.
        D.history.push_front(BBPFireInfantery::Data::FireDecision{D.mode});
        endMode();
    }
    bool aimingFailed()
    {
        if (!detectAimingFailure(D, stateShots(), s.ownPosition, s.time))
            return false;
        // Stamps the behaviour's feedback for this target with the time of the failure, then ends
        // the mode without a history entry.
        if (BBPFeedback* feedback = pattern.getFeedback(s.targetHandle))
            feedback->time = s.time;
        // Another try at the same target, if the behaviour keeps it, gets
        // its own 8 s.
        D.lastShotTime = s.time;
        endMode();
        return true;
    }
    // The firing phase completes when the shots are out or the weapon is empty.
    void firingProgress()
    {
        // A count of -1 means no limit: firing completes when the target has no health left or the
        // ammunition is gone.
        if (S.shots == -1) {
            if (s.tPhysical->getHealth() <= 0.0f || s.wState->getAmmo() == 0)
                completeMode();
            return;
        }
        // The player's counter keeps running across bursts, so it is measured from the baseline
        // taken at set-up. Baseline 120 and counter 125 make 5 shots, which completes a burst of
        // 5.
        const int fired = s.own.player->getNumShotsFired(s.wState) - D.shotsBaseline;
        if (fired >= S.shots || s.wState->getAmmo() == 0)
            completeMode();
    }

    void continueBurst()
    {
        // The weapon is gone, or no longer suits the target. The mode becomes 0 here so that
        // chooseMode can pick another in the same call.
        if (!s.wDirect) {
            D.mode = 0;
            D.phase = 0;
        } else if (D.phase == 2) {
            if (s.ownMobile) {
                next = true;
                if (s.wState) {
                    if (!S.mobile)
                        endMode();
                    else
                        next = s.dist > minR + kMinRangeMargin;
                }
            }
        } else if (D.phase == 3) {
            if (!s.wState) {
                endMode();
                return;
            }
            if (aimingFailed())
                return;
            // A bot that can move is held only to the maximum range, because distanceCheck makes
            // it back away when it is too close. One that cannot move must stay inside both
            // limits.
            const bool inRange = s.ownMobile ? s.dist < maxR : (minR < s.dist && s.dist < maxR);
            if (!inRange) {
                endMode();
                return;
            }
            // The patience is drawn anew on each call, between 5 and 20 seconds, so a burst
            // usually ends well before the upper value. A draw of 0.2 gives 8 seconds.
            if (!s.visible && s.time - s.record->lostSightTime > kLostSightPatience + kLostSightPatienceSpread * draw()) {
                endMode();
                return;
            }
            firingProgress();
        }
    }

    void continueThrow()
    {
        if (!s.wThrow) {
            D.mode = 0;
            D.phase = 0;
        } else if (D.phase == 3) {
            // Firing needs the weapon of the stored state; without it neither shots nor range can
            // be judged.
            if (!s.wState) {
                endMode();
                return;
            }
            if (aimingFailed())
                return;
            // Only a direct throw by a bot that cannot move is broken off for range; the portal
            // and short throws were set up with their own distances.
            if (D.mode == 2 && !(s.ownMobile || (minR < s.dist && s.dist < maxR))) {
                endMode();
                return;
            }
            firingProgress();
        } else if (D.phase == 1 && s.ownMobile) {
            if (D.mode == 4) {
                // The short throw starts on arrival, which the set-up learns through next.
                next = S.arrivalRadius > distToPosition;
            } else if (D.mode == 3) {
                next = true;
                if (s.wState)
                    continuePortalApproach();
            }
        }
    }

    // On the way to the portal firing position: close enough once it is
    // reached, or once the portal lies ahead within range.
    void continuePortalApproach()
    {
        Vec3 centre, normal;
        Information* sector = resolveInformation(D.targetSector);
        // The sector was remembered by handle and portal number, so it is looked up again and may
        // have changed since the last call.
        if (!worldPortal(sector, D.portal, centre, normal)) {
            // The sector went or lost the portal: nothing to throw into.
            endMode();
            return;
        }
        // next comes in as true and stays so on arrival. Before that the throw may start early if
        // the portal lies within about 20 degrees of the planned direction and the target is
        // beyond the minimum range but nearer than the planned position is to the portal.
        if (!(S.arrivalRadius > distToPosition)) {
            Vec3 v = centre - s.ownPosition;
            v.normalize();
            const float dPos = length(centre - S.position);
            next = D.portalDirection.dot(v) > kPortalAlignment && s.dist > minR && s.dist < dPos;
        }
    }

    bool indirectLine(const Vec3& to) const
    {
        // Callers make sure that wThrow exists. Without an environment the answer is false, unlike
        // the sight test, which then assumes a clear line.
        return s.lowDetailTarget ||
               (s.environment &&
                s.environment->hasIndirectLineOfFire(s.wThrow, s.wThrow->getPosition(), to, ignoreList(), s.ownSide));
    }
    template <class Value>
    void consider(int mode, bool eligible, Value value)
    {
        // value is a callable so that its work, and the draw below, happen only for an eligible
        // candidate while nothing is chosen. The order of the calls in chooseMode is therefore
        // also their priority.
        if (chosen >= 0 || !eligible)
            return;
        // The first eligible candidate is remembered before its draw, so a value of 0 does not
        // stop it from being the fallback.
        if (!hasDefault) {
            fallback = mode;
            hasDefault = true;
        }
        const float v = value();
        if (v > draw())
            chosen = mode;
    }
    float burstValue() const
    {
        // Example: no burst in the history gives 1, five give 1 / 0.5 = 2, and eight give 1.25, so
        // a draw below 1 loses to each of them. Out of a running move the same values are 0.2, 0.4
        // and 0.25.
        float v = c[1] > 0 ? 1.0f / (kBurstHistoryWeight * static_cast<float>(c[1])) : 1.0f;
        if (afterMove)
            v /= kAfterMoveDamping;
        // A throw that has reached its firing phase is not broken off for a burst; one still on
        // its way can be.
        if (current234 && D.phase == 3)
            v = 0.0f;
        return v;
    }
    float ownPortalValue() const
    {
        auto* coverTemplate = templatePart<AITemplateCover>(s.ownSector, AIOCover);
        // Example: a cover value of 2 gives 1 - 1/5 = 0.8, and with two such moves in the history
        // 0.4. Without a template the value is 0 and the draw is not beaten.
        const float a = coverTemplate ? coverTemplate->m_coverValue : 0.0f;
        float v = 1.0f - 1.0f / (a * a + 1.0f);
        if (c[7] > 0)
            v /= static_cast<float>(c[7]);
        return v;
    }

    Step throwSetUp(Weapon* w)
    {
        D.phase = 3;
        // firingProgress counts shots from here, so the baseline must be of the weapon about to be
        // thrown.
        D.shotsBaseline = s.own.player->getNumShotsFired(w);
        D.decisionTime = s.time;
        // Between 5 and 10 seconds; a draw of 0.5 gives 7.5. chooseMode offers no new throw until
        // it is over.
        D.coolDown = kThrowCoolDown + kThrowCoolDownSpread * draw();
        next = false;
        return Step::Rebuild;
    }
    // Too close for the direct weapon: back away first.
    Step distanceCheck(int p)
    {
        // p is the phase the burst is in: 0 or 3 asks whether to start backing away, 2 whether to
        // go on with it. A direct weapon with a minimum range of 10 triggers it under 11 and gives
        // an away circle of 2 * 10 + 5 = 25.
        const float directMin = minRangeOf(s.wDirect);
        if (s.ownMobile && length(s.targetPosition - s.ownPosition) < directMin + kMinRangeMargin) {
            const float a = kAwayFactor * directMin + kAwayExtra;
            if (p == 2 && length2(s.targetPosition - S.lookAt) > kAwayKeep * a) {
                L.position = S.position;
            } else {
                BBPFireInfantery::calculateAwayPosition(s.ownPosition, s.targetPosition, s.vehicle, L.position, a);
                L.lookAt = s.targetPosition;
                L.movingAway = true;
                D.phase = 2;
            }
            L.hasLookAt = true;
            return Step::Rebuild;
        }
        // Far enough now. The phase returns to 0 and the plan is dropped, so the next call can set
        // up a new burst.
        if (p == 2) {
            L.movingAway = false;
            D.phase = 0;
            return Step::Drop;
        }
        return Step::Tail;
    }
    Step fireSetUpBurst()
    {
        L.weapon = s.directIndex;
        const float r = draw();
        WeaponTemplate* wt = templateOf(s.wDirect);
        if (wt && wt->m_burst) {
            // Example: a magazine of 30 and a draw of 0.5 give 1 + 14.5, cut to 15 shots. At least
            // one shot comes out even for a magazine of 1.
            const int m = wt->m_initialAmmo < 1 ? kDefaultBurst : wt->m_initialAmmo;
            L.shots = static_cast<int>(1.0f + r * static_cast<float>(m - 1));
        } else {
            // Example: a draw of 0.9 gives 4.7, cut to 4; draws below 1 give 2, 3 or 4.
            L.shots = static_cast<int>(kSingleShotsBase + kSingleShotsSpread * r);
        }
        L.hasPosition = false;
        L.hasLookAt = false;
        L.movingAway = false;
        L.checkLineOfFire = true;
        L.mobile = s.ownMobile;
        L.independentControls = s.independentControls;
        // For a low detail target the line test is skipped, so distance alone picks the posture.
        getFiringPose(L.poseFound, L.pose, s.own.info, s.t, s.aimPoint, s.lowDetailTarget);
        // Set before distanceCheck, which may turn it into phase 2 when the target is too close.
        D.phase = 3;
        D.shotsBaseline = s.own.player->getNumShotsFired(s.wDirect);
        next = false;
        return distanceCheck(3);
    }
    Step fireSetUpThrow()
    {
        L.weapon = s.throwIndex;
        L.shots = 1;
        L.hasPosition = false;
        L.hasLookAt = false;
        L.checkLineOfFire = false;
        L.mobile = s.ownMobile;
        L.independentControls = s.independentControls;
        return throwSetUp(s.wThrow);
    }
    // Common to the portal and the short throw: one shot, no chasing. With mobile false
    // createPlanInternal uses the position or the stand form.
    void throwFromSpot()
    {
        L.shots = 1;
        L.weapon = s.throwIndex;
        L.independentControls = false;
        L.mobile = false;
        L.checkLineOfFire = false;
    }
    Step fireSetUpPortal()
    {
        Vec3 centre, normal;
        // The portal may have gone since it was chosen. The mode is then given up, not retried.
        if (!worldPortal(resolveInformation(D.targetSector), D.portal, centre, normal)) {
            D.mode = 0;
            D.phase = 0;
            return Step::Drop;
        }
        L.hasPosition = true;
        L.hasLookAt = true;
        // The throw is aimed at the middle of the portal; hasLookAt makes createFirePlan aim at
        // this point instead of at the target.
        L.lookAt = centre;
        throwFromSpot();
        return throwSetUp(s.wThrow);
    }
    Step fireSetUpShort()
    {
        L.hasLookAt = true;
        throwFromSpot();
        return throwSetUp(s.wThrow);
    }
    void moveOnly(int weapon)
    {
        L.weapon = weapon;
        // Zero shots make createPlanInternal build the plan without a fire part.
        L.shots = 0;
        L.hasLookAt = false;
        L.mobile = false;
        L.independentControls = false;
        L.checkLineOfFire = false;
    }
    Step failSetUp()
    {
        D.phase = 0;
        return Step::Drop;
    }
    Step firingPhase()
    {
        // The shots are out or the move is finished: phase 0 lets the next call set up afresh.
        // Otherwise the running plan goes on unless the state changed.
        if (next) {
            D.phase = 0;
            return Step::Drop;
        }
        return Step::Rebuild;
    }
    // The throw weapon comes first and the direct one is used when there is none.
    int anyThenThrow() const { return s.throwIndex != -1 ? s.throwIndex : s.directIndex; }
    // The portal of the target's sector for modes 3 and 6; -1 when none.
    bool choosePortal(Weapon* w)
    {
        // Handle and portal number are stored, not pointers, because the approach takes several
        // calls and the sector may vanish in between.
        D.targetSector = s.targetSectorHandle;
        D.portal = getAttackPortal(s.own.info, w, nullptr, nullptr, s.t, s.targetSector, s.targetSectorCover);
        return D.portal >= 0;
    }
    // Off to the firing position in front of the chosen portal.
    Step toPortal(int weapon, Weapon* w)
    {
        moveOnly(weapon);
        L.hasPosition = true;
        // Besides the position this fills D.portalDirection, which later decides whether the throw
        // may start before arrival.
        if (!getPortalFiringPosition(L.position, D.portalDirection, s.own.info, s.own.mobile, w, s.t, s.targetSector,
                                     s.targetSectorCover, D.portal))
            return failSetUp();
        D.phase = 1;
        next = false;
        return Step::Rebuild;
    }

    Step setUpBurst()
    {
        if (D.phase == 0)
            return fireSetUpBurst();
        if (D.phase == 3) {
            // The burst is over. A target that is too close sends the bot backing away at once;
            // otherwise Tail with next set drops the plan.
            if (next) {
                D.phase = 0;
                return distanceCheck(0);
            }
            L.movingAway = false;
            return distanceCheck(3);
        }
        if (D.phase == 2)
            return distanceCheck(2);
        return Step::Tail;
    }
    Step setUpPortalThrow()
    {
        if (D.phase == 0) {
            if (!choosePortal(s.wThrow))
                return failSetUp();
            // A bot that can move first goes to a firing position in front of the portal; one that
            // cannot throws at the portal immediately.
            return s.ownMobile ? toPortal(s.throwIndex, s.wThrow) : fireSetUpPortal();
        }
        if (D.phase == 1)
            return next ? fireSetUpPortal() : Step::Rebuild;
        if (D.phase == 3)
            return firingPhase();
        return Step::Tail;
    }
    Step setUpShortThrow()
    {
        if (D.phase == 0) {
            if (s.ownMobile) {
                moveOnly(s.throwIndex);
                // False means the bot already stands within range, so next becomes true and the
                // throw is set up in this same call. The aim point is filled in either way.
                L.hasPosition = getIndirectWeaponCloseToFiringPositions(L.position, L.lookAt, s.own.info,
                                                                        s.own.mobile, s.wThrow, s.t,
                                                                        s.record->worldPoint);
                D.phase = 1;
                next = !L.hasPosition;
            } else {
                // Without a mobile view the bot throws from where it stands,
                // at the point the mobile path would aim at.
                Vec3 u;
                float e;
                L.lookAt = shortOf(s.ownPosition, s.record->worldPoint, u, e);
                next = true;
            }
            return next ? fireSetUpShort() : Step::Rebuild;
        }
        if (D.phase == 1)
            return next ? fireSetUpShort() : Step::Rebuild;
        if (D.phase == 3)
            return firingPhase();
        return Step::Tail;
    }
    Step setUpCloseIn()
    {
        if (D.phase == 0) {
            if (!s.ownMobile)
                return failSetUp();
            L.weapon = s.directIndex != -1 ? s.directIndex : s.throwIndex;
            L.shots = 0;
            L.hasLookAt = false;
            L.hasPosition = false;
            // mobile without a position selects the assault or approach form, which closes in on
            // the target itself; zero shots keep it from firing.
            L.mobile = true;
            L.independentControls = s.independentControls;
            L.checkLineOfFire = true;
            D.phase = 1;
            next = false;
            return Step::Rebuild;
        }
        if (D.phase == 1)
            return firingPhase();
        return Step::Tail;
    }
    Step setUpTargetPortal()
    {
        if (D.phase == 0) {
            const bool hasPortal = choosePortal(s.wAny);
            // Needs both the ability to move and a portal; the distance in front of it follows the
            // range of wAny.
            return s.ownMobile && hasPortal ? toPortal(anyThenThrow(), s.wAny) : failSetUp();
        }
        if (D.phase == 1)
            return firingPhase();
        return Step::Tail;
    }
    Step setUpOwnPortal()
    {
        if (D.phase == 0) {
            D.targetSector = s.targetSectorHandle;
            // The target's sector is passed as null on purpose of getAttackPortal's first rule:
            // with an own sector it then answers portal 0.
            D.portal = getAttackPortal(s.own.info, s.wAny, s.ownSector, s.ownSectorCover, s.t, nullptr, nullptr);
            if (!s.ownMobile)
                return failSetUp();
            moveOnly(anyThenThrow());
            L.hasPosition = getPortalLookAtPosition(L.position, s.own.info, s.own.mobile, s.ownSector,
                                                    s.ownSectorCover, s.wAny, s.t, D.portal);
            D.phase = 1;
            // No look-out position means that the portal does not exist, and the set-up fails.
            next = !L.hasPosition;
            return next ? failSetUp() : Step::Rebuild;
        }
        if (D.phase == 1)
            return firingPhase();
        return Step::Tail;
    }

    const Situation& s;
    BBPFireInfantery::FiringState& S;
    BBPFireInfantery::Data& D;
    BBPFireInfantery& pattern;
    bool next = false; // the current phase is over
    float distToPosition = 0.0f;
    float minR = 0.0f, maxR = 0.0f; // of the state's weapon
    int c[8] = {};                  // completed modes in the history
    bool current234 = false, current1 = false, afterMove = false, current0 = false;
    int chosen = -1, fallback = 0;
    bool hasDefault = false;
};

} // namespace

BotScript* BBPFireInfantery::createPlan(Bot* bot)
{
    const int i = planSlot(bot);
    if (i < 0)
        return nullptr;
    if (!initiated[i]) {
        clearPlanState(bot);
        dropPlan(bot);
        return nullptr;
    }
    FiringState& state = firingStates[i];
    Data& data = fireData[i];

    Situation s;
    // Bot or target cannot be read. The current plan is returned once more, and the cleared flag
    // makes the next call drop it unless init runs first.
    if (!s.readOwn(bot) || !s.readTarget(bot, targets[i])) {
        initiated[i] = 0;
        return bot->getPlan();
    }
    if (!s.readWeapons(preferredWeapons[i], state.weapon)) {
        // Nothing of the soldier's harms it: the fire behaviour passes it over.
        s.record->hitCount = -100;
        return bot->getPlan();
    }
    s.readSight();

    // The order matters: stale memory goes first, then the running mode is judged, its completion
    // counted, a new mode drawn with those counts, and its phase set up.
    Tactic tactic(s, state, data, *this);
    tactic.forgetWhenStale();
    tactic.continueMode();
    tactic.countHistory();
    tactic.chooseMode();
    if (tactic.setUp() == Tactic::Step::Drop) {
        dropPlan(bot);
        return nullptr;
    }
    BotScript* plan = bot->getPlan();
    // state is not updated here, so later calls still compare with the state that the running plan
    // was built from and small shifts cannot add up unnoticed.
    if (!tactic.rebuildNeeded(plan, behaviourId))
        return plan;

    FiringState& L = tactic.L;
    IAIPathfinding* pf = IAIPathfinding::instance;
    // A position that path finding rejects is pulled towards the bot until it is valid; the height
    // is kept.
    if (L.hasPosition && s.ownMobile && pf && !pf->isValidPosition(s.vehicle, Vec2(L.position.x, L.position.z))) {
        const Pos2 valid = validPoint(s.vehicle, L.position, s.ownPosition);
        L.position.x = valid.x;
        L.position.z = valid.y;
    }
    // A bot cannot be expected to come nearer than the path tolerance plus its own size; 2 and 0.5
    // make 2.5.
    L.arrivalRadius = bot->getMaxPathPosRemovalDistance() + s.own.physical->getRadius();
    // Stored before building, because createPlanInternal reads the slot and not L.
    state = L;
    return createPlanInternal(bot, s.lowDetailTarget);
}

// ----------------------------------------------------------------- Plan

namespace {

constexpr float kHalfBandCap = 50.0f;          // R: the minimum range and half the band, at most this
constexpr float kNearStoredPosition2 = 25.0f;  // squared: a bot this near its stored position moves it
constexpr float kAttackMessageChance = 0.1f;   // a soldier calls out the attack this often
constexpr float kAttackMessageDelay = 16.0f;   // s, and its spread
constexpr float kAttackMessageSpread = 2.0f;
constexpr float kBandReach = 0.9f;             // of the maximum range: the band the bot fires in
constexpr float kApproachMinFactor = 1.1f;     // of the minimum range: the approach stops short of it
constexpr float kEndNearFactor = 1.5f;         // the assault ends once the target is this many minimum
constexpr float kEndNearExtra = 1.0f;          // ranges and this many m from the stored position
constexpr float kChargeDistance = 2.0f;        // m: a charge runs this close
constexpr float kChargeMinExtra = 3.0f;        // m beyond the approach's stop short
constexpr float kBreakMoveTime = 3.0f;         // s a walk goes on without the target in view
constexpr float kWalkLookDeviation = 0.5235988f; // 30 degrees: the walk looks at the target beyond it
constexpr float kArrivalShare = 0.5f;          // of the arrival radius, for the position form

// What the plan of a firing state is built from.
struct PlanInputs {
    // Handed by const reference to the form builders. S refers to the slot's stored state, and the
    // three variables are shared by the nodes that read and write them while the plan runs.
    Bot* bot;
    const BBPFireInfantery::FiringState& S;
    int id;
    Weapon* w;
    WeaponTemplate* wt;
    float minRange, maxRange, R;
    float maxSpeed;
    bool hasMobile, turnable, canReload;
    AIHandle ownHandle;
    std::uint64_t drive, aim, turnBit;
    bool lowDetailTarget;
    BAPVariable<Weapon*>* weapon;
    BAPVariable<bool>* aimValid;
    BAPVariable<Vec3>* aimVector;
};

BAPStatement* reloadWhenEmpty(const PlanInputs& in, BAPStatement* otherwise, bool repeat)
{
    return new BAPFlowCIf(new BAPConWeaponMagAmmo(in.weapon, intVariable(in.bot, 0), false),
                          new BAPATrigger(mox2::io::PIReload, new BAPConTrue(), new BAPConFalse(), kReloadBit, in.id),
                          otherwise, in.id, repeat);
}

// The assault form: inside the band the bot stands and fires; outside it
// it walks into the band, or to its stored position once the target has
// come close to it, looking at the target.
void addAssault(BAPCombinerSerial* root, const PlanInputs& in, BAPCombinerParallel* firePlan)
{
    const BBPFireInfantery::FiringState& S = in.S;
    const int id = in.id;
    Bot* bot = in.bot;
    auto* band = new BAPConAnd();
    band->addCondition(new BAPConObjectDistance(S.target, in.minRange, kBandReach * in.maxRange, true, false));
    // Valid aiming is demanded only if there is something to fire; a plan that just moves needs
    // range and line of fire. A turnable vehicle is tested for pitch here, since its yaw can be
    // corrected by turning.
    if (firePlan) {
        if (in.turnable)
            band->addCondition(new BAPConSharedCondition(
                new BAPConObjectValidPitchAiming(S.target, in.ownHandle, in.aimValid, in.aimVector)));
        else
            band->addCondition(new BAPConObjectValidAiming(S.target, in.ownHandle, in.aimValid, in.aimVector));
    }
    band->addCondition(new BAPConObjectLineOfFire(S.target, in.lowDetailTarget));
    // The condition is placed once in the tree as the holder, and the copies from
    // getNewSharedCondition read its result, so range and line tests are not repeated for each
    // use.
    auto* inBand = new BAPConSharedCondition(band);
    auto* approach = new BAPAMoveToObjectFinding(bot, S.target, kBandReach * in.maxRange, in.maxSpeed,
                                                 0.5f * in.maxSpeed, new BAPConFalse(), in.drive, id, false,
                                                 new BAPConNot(inBand->getNewSharedCondition()),
                                                 kApproachMinFactor * in.minRange);
    auto* toPosition =
        new BAPAMoveToFinding(bot, S.position, in.maxSpeed, in.maxSpeed, new BAPConFalse(), in.drive, id, false, 0.0f);
    auto* look = new BAPALookAtObject(bot, S.target, kFiveDegrees, new BAPConFalse(), in.aim, id);

    auto* moving = new BAPCombinerParallel(id, false);
    // Inside the band the movement controls are released. Outside it but within R the bot walks to
    // its stored position, unless the target is near that place, which ends the plan: with a
    // minimum range of 10 that is 1.5 * 10 + 1 = 16. Beyond R it approaches the target.
    moving->addStatement(new BAPFlowCIf(
        inBand, new BAPAResetControls(true, false, false, id),
        new BAPFlowCIf(new BAPConObjectDistance(S.target, in.R, true, false),
                       new BAPFlowCIf(new BAPConObjectDistanceToPoint(S.position, S.target,
                                                                      kEndNearFactor * in.minRange + kEndNearExtra,
                                                                      true, false),
                                      new BAPFlowCEnd(id, BAPFlowCEnd::FailWhen, nullptr), toPosition, id, true),
                       approach, id, true),
        id, true));
    BAPStatement* firing = firePlan;
    // If the target cannot be reached in yaw, the vehicle turns its body towards it instead of
    // firing.
    if (in.turnable)
        firing = new BAPFlowCIf(new BAPConObjectValidYawAiming(S.target, in.ownHandle, in.aimValid, in.aimVector),
                                firePlan,
                                new BAPATurnTowardsObject(bot, S.target, kFiveDegrees, new BAPConFalse(), in.turnBit, id),
                                id, true);
    // Outside the band the bot looks at the target while it walks; inside it the fire part takes
    // over.
    moving->addStatement(new BAPFlowCIf(new BAPConNot(inBand->getNewSharedCondition()), look, firing, id, true));

    auto* all = new BAPCombinerParallel(id);
    // Writes aimVector and aimValid, which the aiming conditions read, and is therefore added
    // ahead of the movement.
    all->addStatement(new BAPWrapperAiming(in.aimVector, in.aimValid, in.ownHandle, S.target, true));
    all->addStatement(moving);
    root->addStatement(all);
}

// The approach form: the bot closes in until the target is in range (and,
// when asked, in its line of fire), then stops and fires; a charge runs at
// the target firing instead.
void addApproach(BAPCombinerSerial* root, const PlanInputs& in, BAPCombinerParallel* firePlan, bool charge)
{
    const BBPFireInfantery::FiringState& S = in.S;
    const int id = in.id;
    Bot* bot = in.bot;
    auto* rangeTest = new BAPConAnd();
    rangeTest->addCondition(new BAPConObjectDistance(S.target, kBandReach * in.maxRange, true, false));
    // A charge tests the range alone, since it fires while running and does not wait for a clear
    // line.
    if (S.checkLineOfFire && !charge)
        rangeTest->addCondition(new BAPConObjectLineOfFire(S.target, in.lowDetailTarget));
    auto* inRange = new BAPConSharedCondition(rangeTest);

    auto* closeIn = new BAPCombinerParallel(id);
    // An approaching bot uses the way to reload. The other branch releases the reload input once
    // the magazine has rounds again.
    if (!charge && in.canReload)
        closeIn->addStatement(reloadWhenEmpty(in, new BAPAResetControls(mox2::io::PIReload, id), true));
    // The walk is broken off only when both hold: the time is up and the target is outside the
    // camera's view.
    BAPCondition* breakMove =
        both(new BAPConTime(kBreakMoveTime, true, true),
             new BAPConNot(new BAPConObjectInsideFrustum(S.target, BAPConObjectInsideFrustum::TTPlayerCamera)));
    // A charge keeps full speed and closes to 2, but not nearer than its stop distance: with a
    // minimum range of 10 that is 11 + 3 = 14. The normal approach aims for 0.9 of the maximum
    // range, ends at half speed and uses 11.
    BAPStatement* move =
        charge ? new BAPAMoveToObjectFinding(bot, S.target, kChargeDistance, in.maxSpeed, in.maxSpeed, breakMove,
                                             in.drive, id, false, new BAPConNot(inRange->getNewSharedCondition()),
                                             kApproachMinFactor * in.minRange + kChargeMinExtra)
               : new BAPAMoveToObjectFinding(bot, S.target, kBandReach * in.maxRange, in.maxSpeed, 0.5f * in.maxSpeed,
                                             breakMove, in.drive, id, false,
                                             new BAPConNot(inRange->getNewSharedCondition()),
                                             kApproachMinFactor * in.minRange);
    auto* look0 = new BAPALookAtObject(bot, S.target, 0.0f, new BAPConFalse(), in.aim, id);
    auto* walk = new BAPCombinerSerial(id);
    walk->addStatement(move);
    // The look action is measured by the condition and run as its branch, so the bot turns its
    // view back only when the target drifts too far aside.
    walk->addStatement(new BAPFlowCIf(new BAPConNot(new BAPCConLookDeviation(look0, kWalkLookDeviation, false)),
                                      look0, nullptr, id, true));
    closeIn->addStatement(walk);

    auto* fire = new BAPCombinerParallel(id);
    fire->addStatement(new BAPAResetControls(true, false, false, id));
    if (firePlan)
        fire->addStatement(firePlan);
    if (!charge) {
        // Here the shared condition gets its holder; the copy inside the walk reads its result.
        root->addStatement(new BAPFlowCIf(new BAPConNot(inRange), closeIn, fire, id, true));
        return;
    }
    delete inRange; // no holder: the walk's copies read false
    auto* rush = new BAPCombinerParallel(id);
    // Firing and running go side by side, and the soldier is kept standing because he cannot
    // charge in a lower posture.
    rush->addStatement(fire);
    rush->addStatement(closeIn);
    rush->addStatement(new BAPASoldierPose(SPStanding, new BAPConTrue(), new BAPConFalse(), id));
    root->addStatement(rush);
}

} // namespace

BAPIWFire* BBPFireInfantery::createPlanInternal(Bot* bot, bool lowDetailTarget)
{
    const int i = slot(bot);
    if (i < 0)
        return nullptr;
    FiringState& S = firingStates[i];
    clearPlanState(bot);
    dropPlan(bot);
    // Restarts the precision time for the new plan.
    bot->firing()->setHadPrecisionTimeStamp(now());

    OwnSide own;
    if (!own.resolve(bot))
        return nullptr;
    Information* t = resolveInformation(S.target);
    auto* tPhysical = view<IPIPhysical>(t, IPTPhysical);
    if (!t || !tPhysical)
        return nullptr;
    // Every state that builds names a weapon; one without has nothing to do.
    Weapon* w = S.weapon >= 0 && S.weapon < 8 ? own.armament->getWeapon(S.weapon) : nullptr;
    if (!w)
        return nullptr;
    // Selected before the tree is built, because its conditions and triggers refer to this weapon.
    own.armament->setActiveWeapon(S.weapon, bot->getSide());

    WeaponTemplate* wt = w->getTemplate();
    auto* mobileTemplate = templatePart<AITemplateMobile>(own.info, AIOMobile);
    const bool hasMobile = own.mobile != nullptr;
    const Vec3 ownPosition = own.info->getPosition();
    // Example: a band from 10 to 210 has half 100, capped to 50, so R is 60; a band from 0 to 60
    // gives 30.
    const float R = wt->m_minRange + std::min(0.5f * (wt->m_maxRange - wt->m_minRange), kHalfBandCap);
    // Within 5 of the stored position the bot gets a new one on a circle of radius R around the
    // target. S is a reference, so the slot keeps the change.
    if (hasMobile && length2(ownPosition - S.position) < kNearStoredPosition2)
        calculateAwayPosition(ownPosition, t->getPosition(), vehicleNumberOf(own.info), S.position, R);

    BAPContext* context = bot->getScriptContext();
    auto* weapon = new BAPVariable<Weapon*>(context, w);
    auto* target = new BAPVariable<unsigned int>(context, S.target);
    // Invalid until the aiming wrapper has run, so the assault form does not fire on a stale
    // vector.
    auto* aimValid = new BAPVariable<bool>(context, false);
    auto* aimVector = new BAPVariable<Vec3>(context, Vec3(0.0f, 1.0f, 0.0f));
    // Initialised by position, so the order has to follow the members of PlanInputs.
    const PlanInputs in{bot,
                        S,
                        behaviourId,
                        w,
                        wt,
                        wt->m_minRange,
                        wt->m_maxRange,
                        R,
                        mobileTemplate ? mobileTemplate->m_maxSpeed : 0.0f,
                        hasMobile,
                        hasMobile && mobileTemplate && mobileTemplate->m_isTurnable,
                        reloadable(w),
                        bot->getCurrentEquipment(),
                        widened(own.controls->getDriveControls()),
                        widened(own.controls->getAimControls()),
                        inputBit(own.controls->m_driveTurnControl),
                        lowDetailTarget,
                        weapon,
                        aimValid,
                        aimVector};

    const int id = behaviourId;
    auto* root = new BAPCombinerSerial(id);
    root->addStatement(new BAPAResetControls(true, false, true, id));
    if (wt->m_weaponActivate != mox2::io::PINone)
        root->addStatement(new BAPAChangeWeapon(bot, S.weapon, id));
    if (in.canReload)
        root->addStatement(reloadWhenEmpty(in, nullptr, false));

    bool charge = false;
    if (hasType(own.info->m_types, ITSoldier)) {
        const bool following = IBotManager::instance &&
                               IBotManager::instance->followAndDontCharge(static_cast<int>(bot->getBotId()));
        // A bot that is following someone does not charge, nor does one facing a free fire
        // position; the weapon has to allow charging as well.
        charge = !following && !hasType(t->m_types, ITFreeFirePos) && wt->getChargeTowards();
        if (aiRandom() < kAttackMessageChance)
            root->addStatement(new BAPASendMessage(
                kAttackMessage, new BAPConRandTime(kAttackMessageDelay, kAttackMessageSpread), id));
    }

    // Chooses the form: independent controls give the assault, a merely mobile state the approach,
    // a stored position the walk there, and anything else standing fire.
    const bool assault = hasMobile && S.mobile && S.independentControls;
    BAPCombinerParallel* firePlan = nullptr;
    if (S.shots != 0)
        firePlan = createFirePlan(bot, &S, weapon, target, assault ? aimValid : nullptr,
                                  assault ? aimVector : nullptr, w, own.info, own.controlInfo, t, tPhysical);

    if (assault) {
        addAssault(root, in, firePlan);
    } else if (hasMobile && S.mobile) {
        addApproach(root, in, firePlan, charge);
    } else if (hasMobile && S.hasPosition) {
        // The position form: go there, then fire.
        root->addStatement(new BAPAMoveToFinding(bot, S.position, in.maxSpeed, 0.5f * in.maxSpeed,
                                                 new BAPConPosition(Pos2(S.position.x, S.position.z),
                                                                    kArrivalShare * S.arrivalRadius),
                                                 in.drive, id, false, 0.0f));
        if (firePlan)
            root->addStatement(firePlan);
    } else {
        // The stand form: only fire.
        if (!firePlan) {
            // A stationary bot without shots has nothing to do. Nothing owns the tree yet, so it
            // is deleted here, and the bot is left without a plan because the old one was dropped
            // above.
            root->parent = this;
            delete root;
            return nullptr;
        }
        root->addStatement(firePlan);
    }

    auto* result = new BAPIWFire(S.target, firstFlag, S.movingAway, w->getId(), -1, root, id);
    result->parent = this;
    return result;
}

BAPCombinerParallel* BBPFireInfantery::createFirePlan(Bot* bot, const FiringState* state, BAPVariable<Weapon*>* weapon,
                                                      BAPVariable<unsigned int>* target, BAPVariable<bool>*,
                                                      BAPVariable<Vec3>*, Weapon* w, Information* own,
                                                      IPIControlInfo*, Information* t, IPIPhysical* tPhysical)
{
    const FiringState& S = *state;
    const int id = behaviourId;
    WeaponTemplate* wt = w->getTemplate();
    auto* controls = templatePart<AITemplateControlInfo>(own, AIOControlInfo);
    const std::uint64_t aim = controls ? widened(controls->getAimControls()) : 0;
    const std::uint64_t look = controls ? widened(controls->getLookControls()) : 0;
    const bool canReload = reloadable(w);

    // Read from the weapon alone, so it can be true even where createPlanInternal decided against
    // a charge.
    const bool chargeNow = wt->getChargeTowards();
    auto* result = new BAPCombinerParallel(id, false);
    // A found posture means that the bot need not stand. It lies down in about a fifth of the
    // plans and crouches in the rest.
    if (S.poseFound && !chargeNow)
        result->addStatement(
            new BAPASoldierPose(aiRandom() <= 0.2f ? SPLying : SPCrouching, new BAPConTrue(), new BAPConFalse(), id));

    // Counts the shots of this plan and is shared by the loop condition and the addition further
    // down. With S.shots = 3 firing goes on while it is 0, 1 or 2. A negative S.shots leaves the
    // target's health as the sole limit.
    auto* counter = intVariable(bot, 0);
    BAPCondition* alive = new BAPConNot(new BAPConObjectHealth(S.target, 0.0f));
    BAPCondition* keepFiring =
        S.shots < 0 ? alive
                    : both(new BAPConOpLessThan<int>(nullptr, counter, nullptr, intVariable(bot, S.shots)), alive);

    // True when the weapon needs attention before it can fire: an empty magazine that can be
    // changed, or too much heat. Without either property the list stays empty.
    auto* needService = new BAPConOr();
    BAPConSharedCondition* magEmpty = nullptr;
    if (canReload) {
        // Held by needService and copied into the service branch, so both act on the same reading
        // of the magazine.
        magEmpty = new BAPConSharedCondition(new BAPConWeaponMagAmmo(weapon, intVariable(bot, 0), false));
        needService->addCondition(magEmpty);
    }
    if (w->hasHeat())
        needService->addCondition(new BAPConNot(new BAPConWeaponHeat(weapon, 0.8f, 0.5f)));

    auto* service = new BAPCombinerParallel(id);
    if (canReload)
        service->addStatement(new BAPFlowCIf(
            magEmpty->getNewSharedCondition(),
            new BAPATrigger(mox2::io::PIReload, new BAPConTrue(), new BAPConFalse(), kReloadBit, id), nullptr, id, true));
    // A charging weapon releases its fire input during service and keeps the bot looking at the
    // target.
    if (chargeNow) {
        service->addStatement(new BAPAResetControls(wt->m_weaponFire, id));
        service->addStatement(new BAPALookAtObject(bot, S.target, 0.0f, new BAPConFalse(), look, id));
    }

    auto* magCount = intVariable(bot, 0);
    auto* fire = new BAPCombinerSerial(id);
    // Stores the magazine's count before the trigger is pressed; the stop condition below compares
    // the magazine with it.
    fire->addStatement(new BAPWrapperWeapon(BAPWrapperWeapon::MagazineCount, magCount, weapon, false));

    auto* shoot = new BAPCombinerParallel(id, false);
    if (canReload)
        shoot->addStatement(new BAPWrapperFinished(new BAPAResetControls(mox2::io::PIReload, id), false));
    BAPAAimAt* aimAction;
    // Portal and short throws aim at a fixed point; otherwise the aim follows the target.
    if (S.hasLookAt)
        aimAction = new BAPAAimAtPoint(bot, new BAPVariable<Vec3>(bot->getScriptContext(), S.lookAt), Vec3(),
                                       new BAPConFalse(), aim, id, false, nullptr, nullptr);
    else
        aimAction = new BAPAAimAtObject(bot, S.target, Vec3(), new BAPConFalse(), aim, id, false, false, nullptr,
                                        nullptr);
    shoot->addStatement(aimAction);

    // The precision radius: tight at arm's length, else by the target's size.
    const mox2::LocalBoundingBox& box = tPhysical->getLocalBoundingBox();
    // Example: a soldier of 0.6 by 1.8 by 0.6 gives 0.4 * 3 = 1.2, but nearer than 1.5 the limit
    // is 0.07. An air target of 4 by 3 by 10 gives its longest side, 10, and at least 1.
    const Vec3 extent = box.max - box.min;
    float precision;
    if (!hasType(t->m_types, ITAir)) {
        if (length(t->getPosition() - own->getPosition()) < 1.5f)
            precision = 0.07f;
        else
            precision = std::max(chargeNow ? 0.2f : 0.15f, 0.4f * (extent.x + extent.y + extent.z));
    } else {
        precision = std::max(1.0f, std::max({extent.x, extent.y, extent.z}));
    }
    // The trigger needs three things at once: precise aim, the target in the camera's view and a
    // free line of fire.
    auto* press = new BAPConAnd();
    press->addCondition(new BAPCConPrecision(S.target, aimAction, precision, !wt->m_burst));
    press->addCondition(new BAPConObjectInsideFrustum(S.target, BAPConObjectInsideFrustum::TTPlayerCamera));
    press->addCondition(new BAPConLineOfFire(S.target, t->getPosition(), false));
    // Firing stops on a change against the stored count or on an empty magazine, after which the
    // loop decides again between service and fire.
    BAPCondition* stop = either(new BAPConWeaponMagAmmo(weapon, magCount, true),
                                new BAPConWeaponMagAmmo(weapon, intVariable(bot, 0), false));
    const std::uint64_t fireBit = inputBit(wt->m_weaponFire);
    if (wt->m_burst)
        shoot->addStatement(new BAPATriggerContinously(wt->m_weaponFire, press, nullptr, stop, fireBit, id));
    else
        shoot->addStatement(new BAPATrigger(wt->m_weaponFire, press, stop, fireBit, id));
    fire->addStatement(shoot);

    auto* count = new BAPCombinerParallel(id);
    BAPCondition* shotLeft = new BAPConNot(new BAPConWeaponMagAmmo(weapon, intVariable(bot, 0), false));
    count->addStatement(new BAPANotifyBot(BAPANotifyBot::AddShots, intVariable(bot, 1), target));
    // Only a limited burst needs the counter; an unlimited one has no condition that reads it.
    if (S.shots >= 0)
        count->addStatement(new BAPAEvaluate(new BAPOpAdd<int>(counter, counter, intVariable(bot, 1))));
    auto* after = new BAPCombinerParallel(id, false);
    after->addStatement(new BAPFlowCIf(shotLeft, count, nullptr, id, true));
    // Releases the controls after the shot, so a held fire input does not carry over into the next
    // round.
    after->addStatement(new BAPAResetControls(false, true, true, id));
    fire->addStatement(after);

    // Service comes before firing, so a bot with an empty or hot weapon does not press the
    // trigger.
    BAPStatement* main = new BAPFlowCIf(needService, service, fire, id, true);
    auto* mobile = view<IPIMobile>(own, IPTMobile);
    auto* mobileTemplate = templatePart<AITemplateMobile>(own, AIOMobile);
    // A primary turnable vehicle also turns its body towards the target while it fires or reloads.
    if (mobile && own->m_object && own->m_object->isPrimary() && mobileTemplate && mobileTemplate->m_isTurnable) {
        auto* turning = new BAPCombinerParallel(id);
        turning->addStatement(new BAPATurnTowardsObject(bot, S.target, kFiveDegrees, new BAPConFalse(),
                                                        controls ? inputBit(controls->m_driveTurnControl) : 0, id));
        turning->addStatement(main);
        main = turning;
    }
    // When the shots are out or the target is dead the branch ends the plan through BAPFlowCEnd
    // instead of idling.
    result->addStatement(new BAPFlowCIf(keepFiring, main, new BAPFlowCEnd(id, BAPFlowCEnd::FailWhen, nullptr), id, true));
    return result;
}

} // namespace vorn::qz::ai
