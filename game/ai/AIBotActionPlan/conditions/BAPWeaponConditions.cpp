#include "game/ai/AIBotActionPlan/conditions/BAPWeaponConditions.h"

#include <algorithm>
#include <cmath>
#include <iterator>
#include <vector>

#include "core/classes/KeptCast.h"
#include "game/ai/AIBase/CodeCheckpoints.h"
#include "game/ai/AIBase/InformationType.h"
#include "game/ai/AIBase/interfaces/IAIDebugRenderer.h"
#include "game/ai/AIBase/interfaces/IAITimer.h"
#include "game/ai/AIBot/BotSenses.h"
#include "game/ai/AIBotActionPlan/actions/BAPAimSupport.h"
#include "game/ai/AIBotActionPlan/actions/BAPGroundMoves.h"
#include "game/ai/AIKnowledge/AIObject.h"
#include "game/ai/AIKnowledge/AIObjectPlugIns.h"
#include "game/ai/AIKnowledge/AIPlayer.h"
#include "game/ai/AIKnowledge/EnvironmentPredicates.h"
#include "game/ai/AIKnowledge/IAIEnvironment.h"
#include "game/ai/AIKnowledge/Information.h"
#include "game/ai/AIKnowledge/InformationPlugIn.h"
#include "game/ai/AIKnowledge/Weapon.h"

namespace vorn::qz::ai {

using mox2::Vec3;

AI_POOLED_CLASS_DEFINE(BAPConWeaponHeat, s_heatPool, 10)
AI_POOLED_CLASS_DEFINE(BAPConWeaponMagAmmo, s_magAmmoPool, 10)
AI_POOLED_CLASS_DEFINE(BAPConWeaponReadyToFire, s_readyPool, 10)
AI_POOLED_CLASS_DEFINE(BAPConWeaponTargetReachable, s_reachablePool, 10)
AI_POOLED_CLASS_DEFINE(BAPConObjectValidAiming, s_validAimingPool, 10)
AI_POOLED_CLASS_DEFINE(BAPConObjectValidPitchAiming, s_validPitchPool, 10)
AI_POOLED_CLASS_DEFINE(BAPConObjectValidYawAiming, s_validYawPool, 10)
AI_POOLED_CLASS_DEFINE(BAPConObjectLineOfFire, s_objectLineOfFirePool, 10)
AI_POOLED_CLASS_DEFINE(BAPConLineOfFire, s_lineOfFirePool, 10)

namespace {

float now() { return IAITimer::instance ? IAITimer::instance->getGameTime() : 0.0f; }

// A shot does not keep to the thin line: it spreads and the aim errs, and a
// shot that misses flies on past the target. A team mate this near the line
// is as likely to be hit as the target, and one within a shell's burst of
// where it lands is hit for certain.
constexpr float kMateClearance = 1.0f; // m, beside the line at the muzzle
// A burst spreads up to some 3 degrees and its recoil throws the barrel
// sideways on top of that, so the cone is wider than the spread alone.
constexpr float kSpreadPerMetre = 0.1f; // m more for every metre on
// A miss flies on as far as the weapon carries; this far past the target
// when its carry is not known.
constexpr float kPastTarget = 20.0f; // m
constexpr float kBodyHeights[] = {0.1f, 0.9f, 1.7f}; // m, feet to head
constexpr float kSweepStep = 0.035f; // rad between the directions of a turning barrel tested
constexpr int kSweepSteps = 48;

// A body point of a live team mate near the shot, and how far from it the
// shot must keep. A mate who rides with the bot is reached only by the
// burst where the shot lands: the line starts inside their vehicle.
struct MatePoint {
    Vec3 p;
    float size;
    bool burstOnly = false;
};

Weapon* activeWeapon(Bot* bot, Information* own)
{
    IPIArmament* armament = shooterArmament(own, bot);
    return armament ? armament->getWeapon(armament->getActiveWeapon()) : nullptr;
}

float burstRadius(Weapon* weapon)
{
    const WeaponTemplate* t = weapon ? weapon->getTemplate() : nullptr;
    return t ? std::max(t->m_projectileRadius, 0.0f) : 0.0f;
}

float weaponCarry(Weapon* weapon)
{
    const WeaponTemplate* t = weapon ? weapon->getTemplate() : nullptr;
    return t ? t->getCarry() : 0.0f;
}

bool occupied(AIObject* object)
{
    auto* unit = object ? mox2::keptCast<AIObjectUnit>(object->getPlugIn(AIOUnit)) : nullptr;
    return unit && unit->isOccupied();
}

// The other taken positions of the vehicle the bot fires from: a soldier
// who sits in one is out of the side's grid, yet a shell that bursts by the
// vehicle reaches him.
void addCrew(std::vector<MatePoint>& out, AIObject* shooter, AIObject* vehicle)
{
    const auto add = [&](AIObject* position) {
        if (position != shooter && occupied(position))
            for (float height : kBodyHeights)
                out.push_back({position->getPosition() + Vec3(0.0f, height, 0.0f), kMateClearance, true});
    };
    add(vehicle);
    int it = -1;
    for (AIObject* seat = vehicle->getFirstSecondaryObject(it); seat; seat = vehicle->getSecondaryObject(it))
        add(seat);
}

// The team mates (not the bot, not his vehicle and its seats, not the
// target) within radius of centre, three body points each; with a shell,
// also the crew of the bot's own vehicle.
std::vector<MatePoint> matesNear(Bot* bot, Information* own, const Vec3& centre, float radius, std::uint32_t target,
                                 bool burst)
{
    std::vector<MatePoint> out;
    const int side = own->getSide();
    InfoSideUnitPredicate friends(side);
    IAIEnvironment::Handles mates;
    IAIEnvironment::instance->getObjectsWithinRadius(mates, centre, radius, side, true, &friends);
    out.reserve(std::size(kBodyHeights) * mates.size());
    AIObject* shooter = own->m_object;
    AIObject* vehicle = shooter->getPrimaryObject();
    AIPlayer* player = bot->getPlayer();
    AIObject* soldier = player ? player->getSoldier() : nullptr;
    for (std::uint32_t handle : mates) {
        Information* mate = resolveInformation(handle);
        if (!mate || handle == target || !mate->m_object || mate->getSide() != side)
            continue;
        AIObject* body = mate->m_object;
        // The bot himself, and the vehicle he fires from with its seats.
        if (body == shooter || body == soldier || (vehicle && body->getPrimaryObject() == vehicle))
            continue;
        auto* physical = static_cast<IPIPhysical*>(mate->getPlugIn(IPTPhysical));
        if (physical && !(physical->getHealth() > 0.0f))
            continue;
        // A soldier's bounding radius is mostly his height, which his three
        // body points already span: beside each of them he takes no more
        // than the clearance (his radius made a mate 1.3 m off the line at
        // the shooter's elbow, 60 degrees off it, hold the trigger). Any
        // other body reaches as far as its radius about its points.
        const bool soldier = hasType(mate->m_types, ITSoldier);
        const float size = std::max(kMateClearance, physical && !soldier ? physical->getRadius() : 0.0f);
        const Vec3 position = mate->getPosition();
        for (float height : kBodyHeights)
            out.push_back({position + Vec3(0.0f, height, 0.0f), size});
    }
    if (burst && vehicle)
        addCrew(out, shooter, vehicle);
    return out;
}

// The reach of a shot of the given length: a shot that misses, a shell as
// much as a bullet, flies on as far as it carries, and a shell bursts
// wherever it strikes on that way (a gunner killed a mate behind his target).
float shotReach(float length, float carry)
{
    return carry > 0.0f ? std::max(length, carry) : length + kPastTarget;
}

float shotWidth(float reach, float burst)
{
    return std::max(burst, kMateClearance + kSpreadPerMetre * reach) + kMateClearance;
}

// Whether one shot from `from` along the unit `direction`, landing `length`
// on, would reach one of the points by its spread or its burst.
bool shotReachesMate(const std::vector<MatePoint>& mates, const Vec3& from, const Vec3& direction, float length,
                     float burst, float carry)
{
    const float reach = shotReach(length, carry);
    const Vec3 impact = from + direction * length;
    for (const MatePoint& m : mates) {
        if (burst > 0.0f && (m.p - impact).length() < burst + m.size)
            return true;
        if (m.burstOnly)
            continue;
        const float along = (m.p - from).dot(direction);
        if (along < 0.0f || along > reach)
            continue;
        if ((m.p - (from + direction * along)).length() < std::max(burst, m.size + kSpreadPerMetre * along))
            return true;
    }
    return false;
}

// Whether a shot the barrel may still sweep onto the target reaches a mate:
// the shot leaves along the barrel as it points when the trigger is pulled,
// and while the barrel still turns onto the target it sweeps the directions
// between. Each is tested, some 2 degrees apart.
bool sweepReachesMate(const std::vector<MatePoint>& mates, const Vec3& from, const Vec3& barrel, const Vec3& aimed,
                      float length, float burst, float carry)
{
    const float turn = std::acos(std::clamp(barrel.dot(aimed), -1.0f, 1.0f));
    const int steps = std::clamp(static_cast<int>(std::ceil(turn / kSweepStep)), 1, kSweepSteps);
    for (int k = 0; k <= steps; ++k) {
        const float f = static_cast<float>(k) / static_cast<float>(steps);
        Vec3 direction = barrel * (1.0f - f) + aimed * f;
        const float n = direction.length();
        if (!(n > 0.0f))
            continue;
        if (shotReachesMate(mates, from, direction * (1.0f / n), length, burst, carry))
            return true;
    }
    return false;
}

// Whether a shot fired now would reach a team mate: on the line from the eye
// to the target, and along the barrel of the active weapon as it points and
// sweeps onto the target. One query finds the mates near either.
bool mateInTheWay(Bot* bot, Information* own, const Vec3& eye, const Vec3& point, std::uint32_t target)
{
    Weapon* weapon = activeWeapon(bot, own);
    const float burst = burstRadius(weapon);
    const float carry = weaponCarry(weapon);

    const Vec3 line = point - eye;
    const float length = line.length();
    const bool eyeLine = length > 0.0f;
    const Vec3 direction = eyeLine ? line * (1.0f / length) : Vec3();
    const float reach = shotReach(length, carry);
    const Vec3 lineCentre = eye + direction * (0.5f * reach);
    const float lineRadius = 0.5f * reach + shotWidth(reach, burst);

    bool barrelLine = false;
    Vec3 from, barrel, aimed;
    float barrelLength = 0.0f;
    if (weapon) {
        const mox2::Mat4 m = weapon->getAbsoluteTransformation();
        from = m.getPosition();
        barrel = m.getRow(2);
        const Vec3 toPoint = point - from;
        barrelLength = toPoint.length();
        const float pointing = barrel.length();
        barrelLine = barrelLength > 0.0f && pointing > 0.0f;
        if (barrelLine) {
            barrel = barrel * (1.0f / pointing);
            aimed = toPoint * (1.0f / barrelLength);
        }
    }
    if (!eyeLine && !barrelLine)
        return false;

    // A circle about the muzzle that holds the eye line's circle too.
    Vec3 centre = lineCentre;
    float radius = lineRadius;
    if (barrelLine) {
        const float barrelReach = shotReach(barrelLength, carry);
        radius = barrelReach + shotWidth(barrelReach, burst);
        if (eyeLine)
            radius = std::max(radius, (lineCentre - from).length() + lineRadius);
        centre = from;
    }
    const std::vector<MatePoint> mates = matesNear(bot, own, centre, radius, target, burst > 0.0f);
    if (mates.empty())
        return false;
    return (eyeLine && shotReachesMate(mates, eye, direction, length, burst, carry)) ||
           (barrelLine && sweepReachesMate(mates, from, barrel, aimed, barrelLength, burst, carry));
}

} // namespace

// ------------------------------------------------------------------ Weapon

bool BAPConWeaponHeat::evaluate(Bot*)
{
    Weapon* w = weapon();
    if (!w)
        return false;
    const float heat = w->getHeat();
    if (!m_overheated) {
        if (heat < m_upperHeat)
            return true;
        m_overheated = true;
        return false;
    }
    if (heat <= m_lowerHeat) {
        m_overheated = false;
        return true;
    }
    return false;
}

bool BAPConWeaponReadyToFire::evaluate(Bot*)
{
    Weapon* w = weapon();
    return w && w->isReadyToFire();
}

bool BAPConWeaponMagAmmo::evaluate(Bot*)
{
    checkpointPassed("AIBotActionPlan/BAPConWeaponMagAmmo");
    Weapon* w = weapon();
    if (!w || !m_ammoVariable)
        return false;
    const int n = w->getNMags();
    const std::vector<std::int32_t>& mags = w->getMags();
    // A weapon known while dry may keep no magazine list at all.
    const int m = mags.empty() ? 0 : mags.front();
    const int v = m_ammoVariable->value;
    if (m_compareUnequal) {
        if (n == 0)
            return v != 0;
        if (n < 0)
            return false;
        return m != v;
    }
    if (n < 0)
        return false;
    if (n == 0)
        return true;
    if (m < 0)
        return false;
    return m <= v;
}

BAPConWeaponTargetReachable::BAPConWeaponTargetReachable(BAPVariable<Vec3>* position, BAPVariable<Weapon*>* weapon,
                                                         BAPVariable<unsigned int>* target)
    : BAPConWeapon(weapon), m_targetVariable(target), m_positionVariable(position), m_aimer(new Aimer())
{
}

BAPConWeaponTargetReachable::~BAPConWeaponTargetReachable() { delete m_aimer; }

bool BAPConWeaponTargetReachable::evaluate(Bot* bot)
{
    Weapon* w = weapon();
    if (!w || !bot || !m_targetVariable)
        return false;
    Information* target = resolveInformation(m_targetVariable->value);
    Information* own = botVehicle(bot);
    if (!target || !own)
        return false;
    Vec3 targetPosition = target->getPosition();
    if (auto* mobile = static_cast<IPIMobile*>(target->getPlugIn(IPTMobile)))
        mobile->getPositionEstimate(targetPosition);
    Bot::SpottedObject* spotted = bot->getSpottedObjectFromHandle(m_targetVariable->value);
    if (!spotted)
        return false;

    setBallistics(*m_aimer, w);
    if (w->getTemplate()->getIsThrown()) {
        const float t = now();
        const Vec3 relative = targetPosition - own->getPosition();
        m_aimer->addTargetSample(relative, Vec3(), t - 0.1f);
        m_aimer->addTargetSample(relative, Vec3(), t);
        Vec3 direction;
        Vec3 aimPoint;
        if (!m_aimer->getFiringDirection(t, 0.5f, true, direction, aimPoint, nullptr))
            return false;
        if (IAIDebugRenderer::instance) {
            direction.normalize();
            const Vec3 velocity = direction * w->getExitVelocity();
            const float apexTime = m_aimer->getVerticalExtreme();
            const float gravity = IAIEnvironment::instance ? IAIEnvironment::instance->getGravity() : 0.0f;
            const Vec3 apex =
                own->getPosition() + velocity * apexTime + Vec3(0.0f, 0.5f * gravity * apexTime * apexTime, 0.0f);
            IAIDebugRenderer::instance->renderLine(own->getPosition(), apex, 0, 10.0f);
            IAIDebugRenderer::instance->renderLine(apex, targetPosition, 0, 10.0f);
        }
    }
    if (m_positionVariable)
        m_positionVariable->value = spotted->worldPoint;
    return true;
}

// ------------------------------------------------------------ Valid aiming

bool BAPConObjectValidAiming::internalAiming(Bot* bot, Vec3& aimVec)
{
    if (m_validVariable && m_aimVecVariable) {
        aimVec = m_aimVecVariable->value;
        return m_validVariable->value;
    }
    Information* own = botVehicle(bot);
    if (!own || !own->getPlugIn(IPTControlInfo))
        return false;
    IPIArmament* armament = shooterArmament(own, bot);
    Weapon* weapon = armament ? armament->getWeapon(armament->getActiveWeapon()) : nullptr;
    if (!weapon)
        return false;
    Information* target = resolveInformation(m_object);
    if (!target)
        return false;

    const int side = bot->getSide();
    const Vec3 ownVelocity = primaryVelocity(own, side);
    setBallistics(m_aimer, weapon);
    const Vec3 targetPoint = aimedTargetPoint(bot, m_object, target);
    const Vec3 targetVelocity = primaryVelocity(target, side);
    const float t = now();
    m_aimer.addTargetSample(targetPoint - weapon->getFramePosition(),
                            targetVelocity - ownVelocity, t);
    Vec3 aimPoint;
    return m_aimer.getFiringDirection(t + 0.1f, 0.5f, weapon->getTemplate()->m_indirect, aimVec, aimPoint, nullptr);
}

AIObjectControlInfo* BAPConObjectValidAiming::shooterControl(Bot* bot) const
{
    Information* shooter = m_shooter == kOwnEquipment ? botVehicle(bot) : resolveInformation(m_shooter);
    if (!shooter || !shooter->m_object)
        return nullptr;
    return static_cast<AIObjectControlInfo*>(shooter->m_object->getPlugIn(AIOControlInfo));
}

bool BAPConObjectValidAiming::evaluate(Bot* bot)
{
    Vec3 aimVec;
    if (!internalAiming(bot, aimVec))
        return false;
    AIObjectControlInfo* control = shooterControl(bot);
    return control && control->validateCameraDirection(aimVec);
}

bool BAPConObjectValidPitchAiming::evaluate(Bot* bot)
{
    Vec3 aimVec;
    if (!internalAiming(bot, aimVec))
        return false;
    AIObjectControlInfo* control = shooterControl(bot);
    return control && control->validateCameraDirectionPitch(aimVec);
}

bool BAPConObjectValidYawAiming::evaluate(Bot* bot)
{
    Vec3 aimVec;
    if (!internalAiming(bot, aimVec))
        return false;
    AIObjectControlInfo* control = shooterControl(bot);
    return control && control->validateCameraDirectionYaw(aimVec);
}

// ------------------------------------------------------------ Line of fire

bool BAPConObjectLineOfFire::evaluate(Bot* bot)
{
    checkpointPassed("AIBotActionPlan/BAPConObjectLineOfFire");
    if (!botVehicle(bot) || !resolveInformation(m_object))
        return false;
    const Bot::SpottedObject* spotted = bot->getSpottedObjectFromHandle(m_object);
    return spotted && !spotted->lostSight;
}

bool BAPConLineOfFire::evaluate(Bot* bot)
{
    Information* own = botVehicle(bot);
    if (!own || !own->m_object || !IAIEnvironment::instance)
        return false;
    Vec3 eye;
    if (m_useCamera) {
        AIPlayer* player = bot->getPlayer();
        if (!player)
            return false;
        eye = player->getCameraTransformation().getPosition();
    } else {
        eye = own->getTransformation().transformPoint(own->m_object->getSoldierPoseCameraPosition(m_pose));
    }
    Vec3 point = m_point;
    if (m_target != kNoHandle)
        if (Information* target = resolveInformation(m_target))
            point = target->getPosition();
    std::vector<IAIObject*> ignore{own->m_object};
    if (m_target != kNoHandle)
        // A seat's line starts inside its vehicle: the vehicle does not block it.
        if (AIObject* primary = own->m_object->getPrimaryObject(); primary && primary != own->m_object)
            ignore.push_back(primary);
    const bool blocked = IAIEnvironment::instance->collideLineWithWorld(
        eye, point, ignore, bot->getLodLevel() != 0, 0.0f, true, true, own->getSide() < 2 ? 2 : 1, true, false);
    if (blocked)
        return false;
    // A trigger's test also holds fire while a team mate stands where the
    // spread or the burst of the shot would reach him, on the line to the
    // target and along the barrel as it points now.
    return m_target == kNoHandle || !mateInTheWay(bot, own, eye, point, m_target);
}

} // namespace vorn::qz::ai
