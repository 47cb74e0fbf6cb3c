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
#include "game/ai/AIBase/interfaces/IAITimer.h"
#include "game/ai/AIBase/interfaces/IBotManager.h"
#include "game/ai/AIBase/InformationType.h"
#include "game/ai/AIBot/BotMain.h"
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
constexpr float kPostureAllowedDist[3] = {40.0f, 20.0f, 0.0f};
constexpr int kHistoryLength = 8;
constexpr float kFiveDegrees = 0.0872665f;
constexpr std::uint64_t kReloadBit = 0x1000000u; // input 24
constexpr menu::RadioMessage kAttackMessage = static_cast<menu::RadioMessage>(94);

float draw() { return mox2::uniformFromRaw(mox2::Rand.getRaw()); }
float now() { return IAITimer::instance ? IAITimer::instance->getGameTime() : 0.0f; }
float aiRandom() { return IAIMain::instance ? IAIMain::instance->getAIRandomValue() : 1.0f; }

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
    tooFar = mustMove = false;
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
    found = false;
    if (!hasType(own->m_types, ITSoldier) || !own->m_object)
        return;
    // Reused, so that choosing a pose allocates nothing once warmed up.
    static thread_local std::vector<IAIObject*> ignore;
    ignore.assign({own->m_object, target ? target->m_object : nullptr});
    IAIEnvironment* environment = IAIEnvironment::instance;
    const int targetSide = target ? target->getSide() : 0;
    for (int k = 0; k < 3; ++k) {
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
        const float cost = 0.3f * length(c + normal * mid - own->getPosition()) +
                           length(target->getPosition() - (c - normal * 5.0f)) + cover->getPortalXZExtentL(j) +
                           cover->getPortalXZExtentR(j);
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
    const Vec3 a = c + n * minRangeOf(weapon);
    const Vec3 b = c + n * maxRangeOf(weapon);
    if (IAIDebugRenderer* debug = IAIDebugRenderer::instance)
        debug->renderLine(a, b, 0xff0000u, 10.0f);
    IAIPathfinding* pf = IAIPathfinding::instance;
    const int vehicle = vehicleNumberOf(own);
    Pos2 p;
    if (!pf || !pf->traceValidPoint(vehicle, xz(a), xz(b), p))
        return false;
    Pos2 q = p;
    pf->trace(vehicle, p, xz(b), &q);
    const float r = draw();
    position = Vec3(r * q.x + (1.0f - r) * p.x, c.y, r * q.y + (1.0f - r) * p.y);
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
    position = flat(validPoint(vehicleNumberOf(own), c, c - n * 100.0f));
    return true;
}

namespace {

Vec3 shortOf(const Vec3& ownPosition, const Vec3& spottedPoint, Vec3& u, float& e)
{
    const Vec3 d = spottedPoint - ownPosition;
    const float dist = length(d);
    u = dist > 0.0f ? d * (1.0f / dist) : Vec3(1.0f, 0.0f, 0.0f);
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
    aimPoint = shortOf(ownPosition, spottedPoint, u, e);
    const float minR = minRangeOf(weapon), maxR = maxRangeOf(weapon);
    const int vehicle = vehicleNumberOf(own);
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

bool detectAimingFailure(BotMain*) { return false; }

void BBPFireInfantery::calculateAwayPosition(const Vec3& from, const Vec3& threat, int vehicleNumber, Vec3& result,
                                             float radius)
{
    const Vec2 p = xz(from), q = xz(threat);
    Vec2 dir = p - q;
    if (dir.dot(dir) <= 0.1f)
        dir = Vec2(1.0f, 0.0f);
    else
        dir.normalize();
    Vec2 best = p;
    float bestDist2 = 0.0f;
    const float limit = (radius - 1.0f) * (radius - 1.0f);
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
        angle = -angle;
        if (angle >= 0.0f)
            angle += 0.2617994f;
    } while (bestDist2 <= limit && angle <= 1.5707964f);
    result = Vec3(best.x, 0.0f, best.y);
}

// -------------------------------------------------------------- Pattern

BBPFireInfantery::BBPFireInfantery(int behaviourId) : BBPFire(behaviourId)
{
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
    const bool fresh = initiated[i] == 0;
    storeTarget(bot, target, preferredWeapon);
    if (fresh) {
        Data& d = fireData[i];
        d.mode = 0;
        d.phase = 0;
        d.decisionTime = 0.0f;
        d.coolDown = 10.0f;
        firingStates[i].target = 0xFFFFFFFFu;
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
        return info && armament && physical && controlInfo && controls && player;
    }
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
    FiringState& S = firingStates[i];
    Data& D = fireData[i];

    // Own side.
    OwnSide own;
    if (!own.resolve(bot)) {
        initiated[i] = 0;
        return bot->getPlan();
    }
    const Vec3 camera = own.player->getCameraTransformation().getRow(3);
    const Vec3 ownPosition = own.info->getPosition();
    const bool ownMobile = own.mobile != nullptr;
    const bool independentControls =
        ownMobile && (own.controls->getDriveControls() & own.controls->getAimControls()) == 0;
    const int vehicle = vehicleNumberOf(own.info);
    Information* ownSector = ownMobile && own.mobile->getSector() != -1
                                 ? resolveInformation(static_cast<std::uint32_t>(own.mobile->getSector()))
                                 : nullptr;
    IPICover* ownSectorCover = view<IPICover>(ownSector, IPTCover);

    // Target, redirected to the occupant when its unit asks for it.
    std::uint32_t targetHandle = targets[i];
    Information* t = resolveInformation(targetHandle);
    Information* behaviourTarget = t;
    Bot::SpottedObject* record = nullptr;
    bool redirected = false;
    if (auto* unit = view<IPIUnit>(t, IPTUnit)) {
        auto* unitTemplate = templatePart<AITemplateUnit>(t, AIOUnit);
        if (unitTemplate && unitTemplate->m_alwaysTargetSoldier) {
            const auto occupied = static_cast<std::uint32_t>(unit->getOccupiedObject(bot->getSide()));
            Information* occupant = occupied != 0xFFFFFFFFu ? resolveInformation(occupied) : nullptr;
            Bot::SpottedObject* occupantRecord = occupant ? bot->getSpottedObjectFromHandle(occupied) : nullptr;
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
    auto* tPhysical = view<IPIPhysical>(t, IPTPhysical);
    if (!t || !tPhysical || !record) {
        initiated[i] = 0;
        return bot->getPlan();
    }
    Bot* targetBot = IBotManager::instance && t->m_object ? IBotManager::instance->getBot(t->m_object) : nullptr;
    const bool lowDetailTarget = targetBot && static_cast<int>(targetBot->getLodLevel()) > 0;
    const Vec3 targetPosition = t->getPosition();
    std::uint32_t targetSectorHandle = 0xFFFFFFFFu;
    Information* targetSector = nullptr;
    if (auto* tMobile = view<IPIMobile>(t, IPTMobile)) {
        targetSectorHandle = static_cast<std::uint32_t>(tMobile->getSector());
        targetSector = targetSectorHandle != 0xFFFFFFFFu ? resolveInformation(targetSectorHandle) : nullptr;
    }
    IPICover* targetSectorCover = view<IPICover>(targetSector, IPTCover);
    if (!record->firedAt) {
        record->shotCount = 0;
        record->hitCount = 0;
        record->firedAt = true;
    }
    static thread_local std::vector<IAIObject*> ignore; // reused: a kept plan allocates nothing
    ignore.assign({own.info->m_object, t->m_object});
    if (redirected && behaviourTarget)
        ignore.push_back(behaviourTarget->m_object);
    const int ownSide = own.info->getSide();

    const float dist = length(targetPosition - ownPosition);
    const float spotDist = length(record->worldPoint - ownPosition);
    const Vec3 spotDir = spotDist > 0.0f ? (record->worldPoint - ownPosition) * (1.0f / spotDist) : Vec3();

    // Weapons.
    const std::vector<Weapon*>& weapons = own.armament->getWeapons();
    const int strengthType = tPhysical->getStrengthType();
    const int directIndex = choseWeapon(weapons, preferredWeapons[i], dist, strengthType, true, false);
    const int throwIndex = soldier_choseThrownWeapon(weapons, preferredWeapons[i], dist, strengthType);
    Weapon* wDirect = directIndex != -1 ? own.armament->getWeapon(directIndex) : nullptr;
    Weapon* wThrow = throwIndex != -1 ? own.armament->getWeapon(throwIndex) : nullptr;
    Weapon* wState = S.weapon != -1 ? own.armament->getWeapon(S.weapon) : nullptr;
    Weapon* wAny = wDirect ? wDirect : wThrow;
    if (directIndex == -1 && throwIndex == -1) {
        // Nothing of the soldier's harms it: the fire behaviour passes it over.
        record->hitCount = -100;
        return bot->getPlan();
    }

    const Vec3 aimPoint = t->getTransformation().transformPoint(record->localPoint);
    IAIEnvironment* environment = IAIEnvironment::instance;
    const bool visible =
        !record->lostSight &&
        (lowDetailTarget || !environment ||
         !environment->collideLineWithWorld(camera, aimPoint, ignore, false, 0.0f, true, true, ownSide < 2 ? 2 : 1,
                                            true, false));

    const float time = now();
    if (S.target != targetHandle || time - D.lastCall > 5.0f) {
        D.mode = 0;
        D.history.clear();
        D.targetSector = 0xFFFFFFFFu;
        D.portal = -1;
        D.decisionTime = 0.0f;
        D.coolDown = 0.0f;
    }
    // The arrival test of mode 5 measures to where the target was seen.
    float distToPosition = std::numeric_limits<float>::infinity();
    if (D.mode == 5)
        distToPosition = horizontalDistance(ownPosition, record->worldPoint);
    else if (S.hasPosition)
        distToPosition = horizontalDistance(ownPosition, S.position);

    // Continuation of the current mode.
    bool next = false;
    auto endMode = [&] {
        D.mode = 0;
        D.phase = 0;
        next = true;
    };
    auto completeMode = [&] {
        D.history.push_front(Data::FireDecision{D.mode});
        endMode();
    };
    auto aimingFailed = [&] {
        if (!detectAimingFailure(dynamic_cast<BotMain*>(bot)))
            return false;
        if (BBPFeedback* feedback = getFeedback(targetHandle))
            feedback->time = time;
        endMode();
        return true;
    };
    auto firingProgress = [&] {
        if (S.shots == -1) {
            if (tPhysical->getHealth() <= 0.0f || wState->getAmmo() == 0)
                completeMode();
            return;
        }
        const int fired = own.player->getNumShotsFired(wState) - D.shotsBaseline;
        if (fired >= S.shots || wState->getAmmo() == 0)
            completeMode();
    };
    const float minR = minRangeOf(wState), maxR = maxRangeOf(wState);
    switch (D.mode) {
    case 0:
        endMode();
        break;
    case 1:
        if (!wDirect) {
            D.mode = 0;
            D.phase = 0;
        } else if (D.phase == 2) {
            if (ownMobile) {
                next = true;
                if (wState) {
                    if (!S.mobile)
                        endMode();
                    else
                        next = dist > minR + 1.0f;
                }
            }
        } else if (D.phase == 3) {
            if (!wState) {
                endMode();
                break;
            }
            if (aimingFailed())
                break;
            const bool inRange = ownMobile ? dist < maxR : (minR < dist && dist < maxR);
            if (!inRange) {
                endMode();
                break;
            }
            if (!visible && time - record->lostSightTime > 5.0f + 15.0f * draw()) {
                endMode();
                break;
            }
            firingProgress();
        }
        break;
    case 2:
    case 3:
    case 4:
        if (!wThrow) {
            D.mode = 0;
            D.phase = 0;
        } else if (D.phase == 3) {
            if (!wState) {
                endMode();
                break;
            }
            if (aimingFailed())
                break;
            if (D.mode == 2 && !(ownMobile || (minR < dist && dist < maxR))) {
                endMode();
                break;
            }
            firingProgress();
        } else if (D.phase == 1 && ownMobile) {
            if (D.mode == 4) {
                next = S.arrivalRadius > distToPosition;
            } else if (D.mode == 3) {
                next = true;
                if (wState) {
                    Vec3 c, n;
                    Information* sector = resolveInformation(D.targetSector);
                    if (!worldPortal(sector, D.portal, c, n)) {
                        // The sector went or lost the portal: nothing to throw into.
                        endMode();
                        break;
                    }
                    if (!(S.arrivalRadius > distToPosition)) {
                        Vec3 v = c - ownPosition;
                        v.normalize();
                        const float dPos = length(c - S.position);
                        next = D.portalDirection.dot(v) > 0.94f && dist > minR && dist < dPos;
                    }
                }
            }
        }
        break;
    case 5:
        if (D.phase == 1) {
            const float reach = visible ? S.arrivalRadius : 2.0f * S.arrivalRadius;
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

    while (static_cast<int>(D.history.size()) > kHistoryLength)
        D.history.pop_back();
    int c[8] = {};
    for (const Data::FireDecision& entry : D.history)
        if (entry.mode >= 0 && entry.mode < 8)
            ++c[entry.mode];

    // Decision: candidates in the order 1, 2, 3, 4, 7, 6, 5.
    {
        const bool cooling = time - D.decisionTime < D.coolDown;
        const bool current234 = D.mode >= 2 && D.mode <= 4;
        const bool current1 = D.mode == 1;
        const bool afterMove = D.mode >= 5 && D.mode <= 7 && ownMobile;
        const bool current0 = D.mode == 0;
        const int thrown = c[2] + c[3] + c[4];
        const int newest = D.history.empty() ? 0 : D.history.front().mode;
        const bool throwAllowed = thrown <= 1 && (thrown == 0 || newest < 2 || newest > 4);
        const bool throwOpen = wThrow && !cooling && (afterMove || current0) && (throwAllowed || !wDirect);
        auto indirectLine = [&](const Vec3& to) {
            return lowDetailTarget ||
                   (environment && environment->hasIndirectLineOfFire(wThrow, wThrow->getPosition(), to, ignore, ownSide));
        };
        int chosen = -1, fallback = 0;
        bool hasDefault = false;
        auto consider = [&](int mode, bool eligible, auto value) {
            if (chosen >= 0 || !eligible)
                return;
            if (!hasDefault) {
                fallback = mode;
                hasDefault = true;
            }
            const float v = value();
            if (v > draw())
                chosen = mode;
        };
        consider(1, wDirect && !current1, [&] {
            float v = c[1] > 0 ? 1.0f / (0.1f * static_cast<float>(c[1])) : 1.0f;
            if (afterMove)
                v /= 5.0f;
            if (current234 && D.phase == 3)
                v = 0.0f;
            return v;
        });
        consider(2, throwOpen, [&] { return indirectLine(aimPoint) ? 0.5f : 0.05f; });
        consider(3, throwOpen && targetSectorCover, [&] {
            const auto n = static_cast<float>(portalCount(targetSector));
            return 1.0f - 1.0f / (2.0f * n * n + 1.0f);
        });
        if (chosen < 0 && throwOpen)
            consider(4, indirectLine(record->worldPoint - spotDir * 5.0f), [] { return 0.5f; });
        consider(7, ownMobile && ownSectorCover && current0, [&] {
            auto* coverTemplate = templatePart<AITemplateCover>(ownSector, AIOCover);
            const float a = coverTemplate ? coverTemplate->m_coverValue : 0.0f;
            float v = 1.0f - 1.0f / (a * a + 1.0f);
            if (c[7] > 0)
                v /= static_cast<float>(c[7]);
            return v;
        });
        consider(6, ownMobile && targetSectorCover && current0,
                 [&] { return c[6] > 0 ? 0.4f / static_cast<float>(c[6]) : 0.4f; });
        consider(5, ownMobile && !visible && current0 && spotDist > 1.0f,
                 [&] { return c[5] > 0 ? 0.3f / static_cast<float>(c[5]) : 0.3f; });
        if (chosen >= 0 || D.mode == 0) {
            next = true;
            D.phase = 0;
            D.mode = chosen >= 0 ? chosen : fallback;
        }
    }

    // Set-up of the current mode and phase.
    D.lastCall = time;
    FiringState L = S;
    L.target = targetHandle;
    L.position = ownPosition;
    enum class Step { Drop, Tail, Rebuild };
    IPIMobile* ownMobileView = own.mobile;
    auto throwSetUp = [&](Weapon* w) {
        D.phase = 3;
        D.shotsBaseline = own.player->getNumShotsFired(w);
        D.decisionTime = time;
        D.coolDown = 5.0f + 5.0f * draw();
        next = false;
        return Step::Rebuild;
    };
    auto distanceCheck = [&](int p) {
        const float directMin = minRangeOf(wDirect);
        if (ownMobile && length(targetPosition - ownPosition) < directMin + 1.0f) {
            const float a = 2.0f * directMin + 5.0f;
            if (p == 2 && length2(targetPosition - S.lookAt) > 0.75f * a) {
                L.position = S.position;
            } else {
                calculateAwayPosition(ownPosition, targetPosition, vehicle, L.position, a);
                L.lookAt = targetPosition;
                L.movingAway = true;
                D.phase = 2;
            }
            L.hasLookAt = true;
            return Step::Rebuild;
        }
        if (p == 2) {
            L.movingAway = false;
            D.phase = 0;
            return Step::Drop;
        }
        return Step::Tail;
    };
    auto fireSetUp1 = [&] {
        L.weapon = directIndex;
        const float r = draw();
        WeaponTemplate* wt = templateOf(wDirect);
        if (wt && wt->m_burst) {
            const int m = wt->m_initialAmmo < 1 ? 10 : wt->m_initialAmmo;
            L.shots = static_cast<int>(1.0f + r * static_cast<float>(m - 1));
        } else {
            L.shots = static_cast<int>(2.0f + 3.0f * r);
        }
        L.hasPosition = false;
        L.hasLookAt = false;
        L.movingAway = false;
        L.checkLineOfFire = true;
        L.mobile = ownMobile;
        L.independentControls = independentControls;
        getFiringPose(L.poseFound, L.pose, own.info, t, aimPoint, lowDetailTarget);
        D.phase = 3;
        D.shotsBaseline = own.player->getNumShotsFired(wDirect);
        next = false;
        return distanceCheck(3);
    };
    auto fireSetUp2 = [&] {
        L.weapon = throwIndex;
        L.shots = 1;
        L.hasPosition = false;
        L.hasLookAt = false;
        L.checkLineOfFire = false;
        L.mobile = ownMobile;
        L.independentControls = independentControls;
        return throwSetUp(wThrow);
    };
    auto throwFromSpot = [&] {
        L.shots = 1;
        L.weapon = throwIndex;
        L.independentControls = false;
        L.mobile = false;
        L.checkLineOfFire = false;
    };
    auto fireSetUp3 = [&] {
        Vec3 c, n;
        if (!worldPortal(resolveInformation(D.targetSector), D.portal, c, n)) {
            D.mode = 0;
            D.phase = 0;
            return Step::Drop;
        }
        L.hasPosition = true;
        L.hasLookAt = true;
        L.lookAt = c;
        throwFromSpot();
        return throwSetUp(wThrow);
    };
    auto fireSetUp4 = [&] {
        L.hasLookAt = true;
        throwFromSpot();
        return throwSetUp(wThrow);
    };
    auto moveOnly = [&](int weapon) {
        L.weapon = weapon;
        L.shots = 0;
        L.hasLookAt = false;
        L.mobile = false;
        L.independentControls = false;
        L.checkLineOfFire = false;
    };
    auto failSetUp = [&] {
        D.phase = 0;
        return Step::Drop;
    };
    auto firingPhase = [&] {
        if (next) {
            D.phase = 0;
            return Step::Drop;
        }
        return Step::Rebuild;
    };
    const int anyThenThrow = throwIndex != -1 ? throwIndex : directIndex;
    // The portal of the target's sector for modes 3 and 6; -1 when none.
    auto choosePortal = [&](Weapon* w) {
        D.targetSector = targetSectorHandle;
        D.portal = getAttackPortal(own.info, w, nullptr, nullptr, t, targetSector, targetSectorCover);
        return D.portal >= 0;
    };
    // Off to the firing position in front of the chosen portal.
    auto toPortal = [&](int weapon, Weapon* w) {
        moveOnly(weapon);
        L.hasPosition = true;
        if (!getPortalFiringPosition(L.position, D.portalDirection, own.info, ownMobileView, w, t, targetSector,
                                     targetSectorCover, D.portal))
            return failSetUp();
        D.phase = 1;
        next = false;
        return Step::Rebuild;
    };

    Step step = Step::Tail;
    switch (D.mode) {
    case 0:
        L.hasPosition = false;
        L.checkLineOfFire = false;
        L.weapon = -1;
        break;
    case 1:
        if (D.phase == 0) {
            step = fireSetUp1();
        } else if (D.phase == 3) {
            if (next) {
                D.phase = 0;
                step = distanceCheck(0);
            } else {
                L.movingAway = false;
                step = distanceCheck(3);
            }
        } else if (D.phase == 2) {
            step = distanceCheck(2);
        }
        break;
    case 2:
        if (D.phase == 0)
            step = fireSetUp2();
        else if (D.phase == 3)
            step = firingPhase();
        break;
    case 3:
        if (D.phase == 0) {
            if (!choosePortal(wThrow))
                step = failSetUp();
            else
                step = ownMobile ? toPortal(throwIndex, wThrow) : fireSetUp3();
        } else if (D.phase == 1) {
            step = next ? fireSetUp3() : Step::Rebuild;
        } else if (D.phase == 3) {
            step = firingPhase();
        }
        break;
    case 4:
        if (D.phase == 0) {
            if (ownMobile) {
                moveOnly(throwIndex);
                L.hasPosition = getIndirectWeaponCloseToFiringPositions(L.position, L.lookAt, own.info, ownMobileView,
                                                                        wThrow, t, record->worldPoint);
                D.phase = 1;
                next = !L.hasPosition;
            } else {
                // Without a mobile view the bot throws from where it stands,
                // at the point the mobile path would aim at.
                Vec3 u;
                float e;
                L.lookAt = shortOf(ownPosition, record->worldPoint, u, e);
                next = true;
            }
            step = next ? fireSetUp4() : Step::Rebuild;
        } else if (D.phase == 1) {
            step = next ? fireSetUp4() : Step::Rebuild;
        } else if (D.phase == 3) {
            step = firingPhase();
        }
        break;
    case 5:
        if (D.phase == 0) {
            if (!ownMobile) {
                step = failSetUp();
            } else {
                L.weapon = directIndex != -1 ? directIndex : throwIndex;
                L.shots = 0;
                L.hasLookAt = false;
                L.hasPosition = false;
                L.mobile = true;
                L.independentControls = independentControls;
                L.checkLineOfFire = true;
                D.phase = 1;
                next = false;
                step = Step::Rebuild;
            }
        } else if (D.phase == 1) {
            step = firingPhase();
        }
        break;
    case 6:
        if (D.phase == 0) {
            const bool hasPortal = choosePortal(wAny);
            step = ownMobile && hasPortal ? toPortal(anyThenThrow, wAny) : failSetUp();
        } else if (D.phase == 1) {
            step = firingPhase();
        }
        break;
    case 7:
        if (D.phase == 0) {
            D.targetSector = targetSectorHandle;
            D.portal = getAttackPortal(own.info, wAny, ownSector, ownSectorCover, t, nullptr, nullptr);
            if (!ownMobile) {
                step = failSetUp();
            } else {
                moveOnly(anyThenThrow);
                L.hasPosition = getPortalLookAtPosition(L.position, own.info, ownMobileView, ownSector,
                                                        ownSectorCover, wAny, t, D.portal);
                D.phase = 1;
                next = !L.hasPosition;
                step = next ? failSetUp() : Step::Rebuild;
            }
        } else if (D.phase == 1) {
            step = firingPhase();
        }
        break;
    default:
        break;
    }
    if (step == Step::Tail)
        step = next ? Step::Drop : Step::Rebuild;
    if (step == Step::Drop) {
        dropPlan(bot);
        return nullptr;
    }

    // Rebuild test: the running plan stays unless the state moved on.
    BotScript* plan = bot->getPlan();
    auto* root = dynamic_cast<BAPStatement*>(plan);
    const bool rebuild =
        !plan || !root || root->getBehaviourId() != behaviourId || L.target != S.target || L.weapon != S.weapon ||
        (S.shots == 0 && L.shots != 0) || L.independentControls != S.independentControls ||
        (L.hasLookAt && (!S.hasLookAt || length2(L.lookAt - S.lookAt) > 0.09f)) ||
        (L.hasPosition && (!S.hasPosition || length2(L.position - S.position) > 0.09f)) ||
        L.movingAway != S.movingAway ||
        // A squared distance against a length, as the tactic has always had it.
        (wDirect && length2(L.position - S.position) < minRangeOf(wDirect) + 0.7f);
    if (!rebuild)
        return plan;

    IAIPathfinding* pf = IAIPathfinding::instance;
    if (L.hasPosition && ownMobile && pf && !pf->isValidPosition(vehicle, Vec2(L.position.x, L.position.z))) {
        const Pos2 valid = validPoint(vehicle, L.position, ownPosition);
        L.position.x = valid.x;
        L.position.z = valid.y;
    }
    L.arrivalRadius = bot->getMaxPathPosRemovalDistance() + own.physical->getRadius();
    S = L;
    return createPlanInternal(bot, lowDetailTarget);
}

// ----------------------------------------------------------------- Plan

BAPIWFire* BBPFireInfantery::createPlanInternal(Bot* bot, bool lowDetailTarget)
{
    const int i = slot(bot);
    if (i < 0)
        return nullptr;
    FiringState& S = firingStates[i];
    clearPlanState(bot);
    dropPlan(bot);
    if (auto* main = dynamic_cast<BotMain*>(bot))
        main->setHadPrecisionTimeStamp(now());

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
    own.armament->setActiveWeapon(S.weapon, bot->getSide());

    WeaponTemplate* wt = w->getTemplate();
    const float minRange = wt->m_minRange, maxRange = wt->m_maxRange;
    const float R = minRange + std::min(0.5f * (maxRange - minRange), 50.0f);
    auto* mobileTemplate = templatePart<AITemplateMobile>(own.info, AIOMobile);
    const bool hasMobile = own.mobile != nullptr;
    const float maxSpeed = mobileTemplate ? mobileTemplate->m_maxSpeed : 0.0f;
    const bool turnable = hasMobile && mobileTemplate && mobileTemplate->m_isTurnable;
    const bool canReload = reloadable(w);
    const AIHandle ownHandle = bot->getCurrentEquipment();
    const Vec3 ownPosition = own.info->getPosition();
    const std::uint64_t drive = widened(own.controls->getDriveControls());
    const std::uint64_t aim = widened(own.controls->getAimControls());
    const std::uint64_t turnBit = inputBit(own.controls->m_driveTurnControl);

    if (hasMobile && length2(ownPosition - S.position) < 25.0f)
        calculateAwayPosition(ownPosition, t->getPosition(), vehicleNumberOf(own.info), S.position, R);

    BAPContext* context = bot->getScriptContext();
    auto* weapon = new BAPVariable<Weapon*>(context, w);
    auto* target = new BAPVariable<unsigned int>(context, S.target);
    auto* aimValid = new BAPVariable<bool>(context, false);
    auto* aimVector = new BAPVariable<Vec3>(context, Vec3(0.0f, 1.0f, 0.0f));

    const int id = behaviourId;
    auto* root = new BAPCombinerSerial(id);
    root->addStatement(new BAPAResetControls(true, false, true, id));
    if (wt->m_weaponActivate != mox2::io::PINone)
        root->addStatement(new BAPAChangeWeapon(bot, S.weapon, id));
    if (canReload)
        root->addStatement(new BAPFlowCIf(new BAPConWeaponMagAmmo(weapon, intVariable(bot, 0), false),
                                          new BAPATrigger(mox2::io::PIReload, new BAPConTrue(), new BAPConFalse(),
                                                          kReloadBit, id),
                                          nullptr, id, false));

    bool charge = false;
    if (hasType(own.info->m_types, ITSoldier)) {
        const bool following = IBotManager::instance &&
                               IBotManager::instance->followAndDontCharge(static_cast<int>(bot->getBotId()));
        charge = !following && !hasType(t->m_types, ITFreeFirePos) && wt->getChargeTowards();
        if (aiRandom() < 0.1f)
            root->addStatement(new BAPASendMessage(kAttackMessage, new BAPConRandTime(16.0f, 2.0f), id));
    }

    const bool fires = S.shots != 0;
    const bool assault = hasMobile && S.mobile && S.independentControls;
    BAPCombinerParallel* firePlan = nullptr;
    if (fires)
        firePlan = createFirePlan(bot, &S, weapon, target, assault ? aimValid : nullptr,
                                  assault ? aimVector : nullptr, w, own.info, own.controlInfo, t, tPhysical);

    if (assault) {
        auto* band = new BAPConAnd();
        band->addCondition(new BAPConObjectDistance(S.target, minRange, 0.9f * maxRange, true, false));
        if (firePlan) {
            if (turnable)
                band->addCondition(new BAPConSharedCondition(
                    new BAPConObjectValidPitchAiming(S.target, ownHandle, aimValid, aimVector)));
            else
                band->addCondition(new BAPConObjectValidAiming(S.target, ownHandle, aimValid, aimVector));
        }
        band->addCondition(new BAPConObjectLineOfFire(S.target, lowDetailTarget));
        auto* inBand = new BAPConSharedCondition(band);
        auto* approach = new BAPAMoveToObjectFinding(bot, S.target, 0.9f * maxRange, maxSpeed, 0.5f * maxSpeed,
                                                     new BAPConFalse(), drive, id, false,
                                                     new BAPConNot(inBand->getNewSharedCondition()), 1.1f * minRange);
        auto* toPosition =
            new BAPAMoveToFinding(bot, S.position, maxSpeed, maxSpeed, new BAPConFalse(), drive, id, false, 0.0f);
        auto* look = new BAPALookAtObject(bot, S.target, kFiveDegrees, new BAPConFalse(), aim, id);

        auto* moving = new BAPCombinerParallel(id, false);
        moving->addStatement(new BAPFlowCIf(
            inBand, new BAPAResetControls(true, false, false, id),
            new BAPFlowCIf(new BAPConObjectDistance(S.target, R, true, false),
                           new BAPFlowCIf(new BAPConObjectDistanceToPoint(S.position, S.target, 1.5f * minRange + 1.0f,
                                                                          true, false),
                                          new BAPFlowCEnd(id, BAPFlowCEnd::FailWhen, nullptr), toPosition, id, true),
                           approach, id, true),
            id, true));
        BAPStatement* firing = firePlan;
        if (turnable)
            firing = new BAPFlowCIf(new BAPConObjectValidYawAiming(S.target, ownHandle, aimValid, aimVector), firePlan,
                                    new BAPATurnTowardsObject(bot, S.target, kFiveDegrees, new BAPConFalse(), turnBit, id),
                                    id, true);
        moving->addStatement(new BAPFlowCIf(new BAPConNot(inBand->getNewSharedCondition()), look, firing, id, true));

        auto* all = new BAPCombinerParallel(id);
        all->addStatement(new BAPWrapperAiming(aimVector, aimValid, ownHandle, S.target, true));
        all->addStatement(moving);
        root->addStatement(all);
    } else if (hasMobile && S.mobile) {
        auto* rangeTest = new BAPConAnd();
        rangeTest->addCondition(new BAPConObjectDistance(S.target, 0.9f * maxRange, true, false));
        if (S.checkLineOfFire && !charge)
            rangeTest->addCondition(new BAPConObjectLineOfFire(S.target, lowDetailTarget));
        auto* inRange = new BAPConSharedCondition(rangeTest);

        auto* closeIn = new BAPCombinerParallel(id);
        if (!charge && canReload)
            closeIn->addStatement(new BAPFlowCIf(
                new BAPConWeaponMagAmmo(weapon, intVariable(bot, 0), false),
                new BAPATrigger(mox2::io::PIReload, new BAPConTrue(), new BAPConFalse(), kReloadBit, id),
                new BAPAResetControls(mox2::io::PIReload, id), id, true));
        BAPCondition* breakMove =
            both(new BAPConTime(3.0f, true, true),
                 new BAPConNot(new BAPConObjectInsideFrustum(S.target, BAPConObjectInsideFrustum::TTPlayerCamera)));
        BAPStatement* move =
            charge ? new BAPAMoveToObjectFinding(bot, S.target, 2.0f, maxSpeed, maxSpeed, breakMove, drive, id, false,
                                                 new BAPConNot(inRange->getNewSharedCondition()), 1.1f * minRange + 3.0f)
                   : new BAPAMoveToObjectFinding(bot, S.target, 0.9f * maxRange, maxSpeed, 0.5f * maxSpeed, breakMove,
                                                 drive, id, false, new BAPConNot(inRange->getNewSharedCondition()),
                                                 1.1f * minRange);
        auto* look0 = new BAPALookAtObject(bot, S.target, 0.0f, new BAPConFalse(), aim, id);
        auto* walk = new BAPCombinerSerial(id);
        walk->addStatement(move);
        walk->addStatement(
            new BAPFlowCIf(new BAPConNot(new BAPCConLookDeviation(look0, 0.5235988f, false)), look0, nullptr, id, true));
        closeIn->addStatement(walk);

        auto* fire = new BAPCombinerParallel(id);
        fire->addStatement(new BAPAResetControls(true, false, false, id));
        if (firePlan)
            fire->addStatement(firePlan);
        if (!charge) {
            root->addStatement(new BAPFlowCIf(new BAPConNot(inRange), closeIn, fire, id, true));
        } else {
            delete inRange; // no holder: the walk's copies read false
            auto* rush = new BAPCombinerParallel(id);
            rush->addStatement(fire);
            rush->addStatement(closeIn);
            rush->addStatement(new BAPASoldierPose(SPStanding, new BAPConTrue(), new BAPConFalse(), id));
            root->addStatement(rush);
        }
    } else if (hasMobile && S.hasPosition) {
        root->addStatement(new BAPAMoveToFinding(bot, S.position, maxSpeed, 0.5f * maxSpeed,
                                                 new BAPConPosition(Pos2(S.position.x, S.position.z),
                                                                    0.5f * S.arrivalRadius),
                                                 drive, id, false, 0.0f));
        if (firePlan)
            root->addStatement(firePlan);
    } else {
        if (!firePlan) {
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

    const bool chargeNow = wt->getChargeTowards();
    auto* result = new BAPCombinerParallel(id, false);
    if (S.poseFound && !chargeNow)
        result->addStatement(
            new BAPASoldierPose(aiRandom() <= 0.2f ? SPLying : SPCrouching, new BAPConTrue(), new BAPConFalse(), id));

    auto* counter = intVariable(bot, 0);
    BAPCondition* alive = new BAPConNot(new BAPConObjectHealth(S.target, 0.0f));
    BAPCondition* keepFiring =
        S.shots < 0 ? alive
                    : both(new BAPConOpLessThan<int>(nullptr, counter, nullptr, intVariable(bot, S.shots)), alive);

    auto* needService = new BAPConOr();
    BAPConSharedCondition* magEmpty = nullptr;
    if (canReload) {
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
    if (chargeNow) {
        service->addStatement(new BAPAResetControls(wt->m_weaponFire, id));
        service->addStatement(new BAPALookAtObject(bot, S.target, 0.0f, new BAPConFalse(), look, id));
    }

    auto* magCount = intVariable(bot, 0);
    auto* fire = new BAPCombinerSerial(id);
    fire->addStatement(new BAPWrapperWeapon(BAPWrapperWeapon::MagazineCount, magCount, weapon, false));

    auto* shoot = new BAPCombinerParallel(id, false);
    if (canReload)
        shoot->addStatement(new BAPWrapperFinished(new BAPAResetControls(mox2::io::PIReload, id), false));
    BAPAAimAt* aimAction;
    if (S.hasLookAt)
        aimAction = new BAPAAimAtPoint(bot, new BAPVariable<Vec3>(bot->getScriptContext(), S.lookAt), Vec3(),
                                       new BAPConFalse(), aim, id, false, nullptr, nullptr);
    else
        aimAction = new BAPAAimAtObject(bot, S.target, Vec3(), new BAPConFalse(), aim, id, false, false, nullptr,
                                        nullptr);
    shoot->addStatement(aimAction);

    // The precision radius: tight at arm's length, else by the target's size.
    const mox2::LocalBoundingBox& box = tPhysical->getLocalBoundingBox();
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
    auto* press = new BAPConAnd();
    press->addCondition(new BAPCConPrecision(S.target, aimAction, precision, !wt->m_burst));
    press->addCondition(new BAPConObjectInsideFrustum(S.target, BAPConObjectInsideFrustum::TTPlayerCamera));
    press->addCondition(new BAPConLineOfFire(S.target, t->getPosition(), false));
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
    if (S.shots >= 0)
        count->addStatement(new BAPAEvaluate(new BAPOpAdd<int>(counter, counter, intVariable(bot, 1))));
    auto* after = new BAPCombinerParallel(id, false);
    after->addStatement(new BAPFlowCIf(shotLeft, count, nullptr, id, true));
    after->addStatement(new BAPAResetControls(false, true, true, id));
    fire->addStatement(after);

    BAPStatement* main = new BAPFlowCIf(needService, service, fire, id, true);
    auto* mobile = view<IPIMobile>(own, IPTMobile);
    auto* mobileTemplate = templatePart<AITemplateMobile>(own, AIOMobile);
    if (mobile && own->m_object && own->m_object->isPrimary() && mobileTemplate && mobileTemplate->m_isTurnable) {
        auto* turning = new BAPCombinerParallel(id);
        turning->addStatement(new BAPATurnTowardsObject(bot, S.target, kFiveDegrees, new BAPConFalse(),
                                                        controls ? inputBit(controls->m_driveTurnControl) : 0, id));
        turning->addStatement(main);
        main = turning;
    }
    result->addStatement(new BAPFlowCIf(keepFiring, main, new BAPFlowCEnd(id, BAPFlowCEnd::FailWhen, nullptr), id, true));
    return result;
}

} // namespace vorn::qz::ai
