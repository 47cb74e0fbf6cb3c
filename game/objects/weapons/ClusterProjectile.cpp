/*
 * Runs a projectile that can leave a trail of effects and damage and can split into child shots.
 * handleUpdate ends it beyond its limits, splits it by distance and then plays the trail, while
 * clusterCollision handles impacts, starts fires and splits it on hard ones. The first collision
 * is recorded on the weapon, so projectiles that share a weapon also share that point for their
 * limits and for the start of damage. Splits pass on a lower generation, until fire_cluster meets
 * 0 and fires nothing.
 */
#include "game/objects/weapons/ClusterProjectile.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "core/math/FloatToInt.h"
#include "engine/geometry/module/GeometryModule.h"
#include "engine/world/faces/IMaterialManager.h"
#include "engine/world/faces/IObjectManager.h"
#include "engine/world/objects/ObjectServices.h"
#include "game/objects/services/IGame.h"
#include "game/objects/weapons/FireManager.h"

namespace vorn::mox2::world {

namespace {

constexpr int kWaterMaterial = 1;
constexpr unsigned int kSkipUpdateFlag = FF_REPLAYED_TICK;
constexpr int kStuckSleepiness = -5;
constexpr int kFireMarker = 123;
constexpr float kFireMarkerScale = 100000.0f;
const Vec3 kEffectDirection(0.0f, 1.0f, 0.0f);

// A vector of length zero gives a default Vec3 instead of a division by zero; a speed of zero
// reaches this through IsHardCollision.
Vec3 normalised(const Vec3& v)
{
    const float length = v.length();
    return length > 0.0f ? v * (1.0f / length) : Vec3();
}

qz::IGameServer* gameServer()
{
    return qz::game ? static_cast<qz::IGameServer*>(qz::game->queryInterface(qz::IID_IGameServer)) : nullptr;
}

// Does nothing without an effect or a game, so callers pass in lookup results unchecked.
void playEffectAt(const IObjectTemplate* effect, const Vec3& position)
{
    if (effect && objectGame)
        objectGame->playEffect(position, effect, kEffectDirection);
}

// trunc(x) as an int without overflowing on huge script values.
int truncatedCount(float x)
{
    const double t = std::trunc(static_cast<double>(x));
    // The negated comparison also catches NaN, for which t > 0.0 is false. An input of 3.9 gives 3
    // and -2 gives 0.
    if (!(t > 0.0))
        return 0;
    // The limit is tested on the double, because converting a value beyond the int range is
    // undefined. An input of 1e12 gives the largest int.
    return t >= std::numeric_limits<int>::max() ? std::numeric_limits<int>::max() : static_cast<int>(t);
}

} // namespace

// Whether the material table marks this pair for the alternative fire time:
// the fifth to third decimals of the damage modifier read 123.
bool hasFireMarker(float modifier)
{
    // For 1.00123 the fraction scales to 123 and matches. For 1.50123 it scales to about 50123 and
    // does not, so the first two decimals must be zero.
    const float fraction = modifier - std::trunc(modifier);
    return clampedInt<int>(std::trunc(fraction * kFireMarkerScale)) == kFireMarker;
}

ClusterProjectile::ClusterProjectile(const ClusterProjectileTemplate* t)
    : Projectile(t), m_effectRadius(t->getCEeffectRadius()), m_spawnDelay(t->getTimeToSpawn()),
      m_isCluster(t->getIscluster()), m_hasTrail(t->getIsce()), m_scaleEffects(t->getScaleEffects())
{
}

ClusterProjectile::~ClusterProjectile() = default;

void ClusterProjectile::init()
{
    clusterTemplate()->initScaleEffects();
    Projectile::init();
}

// Compares the projectile's generation with the weapon's starting one. A shot still carrying the
// starting number matches; its children carry a lower one and do not.
bool ClusterProjectile::isFirstGeneration() const
{
    return m_weapon && m_generation == m_weapon->getStartingGeneration();
}

void ClusterProjectile::activateCluster()
{
    if (!(onServer() || clusterTemplate()->getFlameGround()) || !m_weapon)
        return;
    if (isFirstGeneration()) {
        m_firstShown = true;
        // Holds the trail back until the first impact; clusterCollision turns it on again if the
        // template asks for effects on collision.
        if (clusterTemplate()->getClusterAfterFirstCol())
            m_hasTrail = false;
    } else {
        m_firstShown = false;
    }
}

void ClusterProjectile::splitAndEnd()
{
    // The children take their transformation, velocity and generation from this projectile, so
    // they are fired before it is reset. resetProjectile sets m_ceIndex to -1, so the 0 has to be
    // written after it.
    fire_cluster();
    resetProjectile();
    m_ceIndex = 0;
}

void ClusterProjectile::handleUpdate(float dt, unsigned int frameFlags)
{
    // Comes before the early return, so a stuck projectile gets this on replayed ticks and when
    // dead too.
    if (m_stuck && m_physicsNode)
        m_physicsNode->setSleepiness(kStuckSleepiness);
    if ((frameFlags & kSkipUpdateFlag) || m_dead)
        return;
    const ClusterProjectileTemplate* t = clusterTemplate();
    if (t->getFlameGround()) {
        // A lifetime of 0.1 with a dt of 0.25 drops to -0.15 and ends the flame in this update.
        // One that starts at 0 ends on its first pass.
        if (m_lifetime > 0.0f)
            m_lifetime -= dt;
        if (m_lifetime <= 0.0f) {
            resetProjectile();
            if (isObjectDestroyed())
                return;
        }
    }
    const bool networked = m_weapon && m_weapon->hasNetworkedProjectiles();
    // Limits and distance splits are decided on the server. Elsewhere they are decided locally
    // only for flame ground projectiles or when the shots are not networked, which includes having
    // no weapon.
    if (onServer() || !networked || t->getFlameGround()) {
        if (IsOffLimits()) {
            resetProjectile();
            m_ceIndex = 0;
            return;
        }
        if (t->getDistanceClustering() && IsOverClusterDistance()) {
            if (m_physicsNode)
                m_savedVelocity = m_physicsNode->getPositionalSpeed();
            const bool hadFirstCollision = m_weapon && m_weapon->getHasFirstCollision();
            // When clustering has to wait for the first collision, distance alone does not split
            // the projectile. Having no weapon counts as no collision yet.
            if (!(t->getClusterAfterFirstCol() && !hadFirstCollision)) {
                splitAndEnd();
                if (isObjectDestroyed())
                    return;
            }
        }
    }
    play_ce_effect(dt);
}

// result is written only on the paths that return false; on true it keeps the caller's value. A
// contact without an object gets past the early tests only for flame ground projectiles, and not
// on water.
bool ClusterProjectile::clusterCollision(IObject* other, const Vec3& speed, const Vec3& normal, int material,
                                         int otherMaterial, bool& result)
{
    const ClusterProjectileTemplate* t = clusterTemplate();
    if (other && t->getPassThrough() && !t->isInColMatList(otherMaterial)) {
        result = false;
        return false;
    }
    if (!other) {
        if (otherMaterial == kWaterMaterial) {
            resetProjectile();
            m_ceIndex = 0;
            result = false;
            return false;
        }
        if (!t->getFlameGround()) {
            result = false;
            return false;
        }
    }
    const bool server = onServer();
    const Vec3 position = getAbsolutePosition();
    if (server && t->getFireStarter()) {
        const float modifier = materialManager ? materialManager->getDamageMod(static_cast<std::uint32_t>(material),
                                                                               static_cast<std::uint32_t>(otherMaterial))
                                               : 0.0f;
        const float duration = hasFireMarker(modifier) ? t->getFireDurationAlt() : t->getFireDuration();
        fireManager.addToFireManager(position, t->getFireRadius(), duration, m_team, m_owner, t->getFireFrameDamage(),
                                     m_firingTemplateId, m_material, t->getStickyFlame() ? m_weapon : nullptr);
        m_fireMaterial = otherMaterial;
        m_firePosition = position;
    }
    if (server || t->getFlameGround()) {
        if (t->getCEOnCollission())
            m_hasTrail = true;
        if (m_physicsNode)
            m_savedVelocity = m_physicsNode->getPositionalSpeed();
        // isFirstGeneration has already ruled out a null weapon, which the calls below rely on.
        // The collision flag sits on the weapon, so once it is set this block is skipped for other
        // first shots of that weapon too.
        if (isFirstGeneration() && !m_weapon->getHasFirstCollision()) {
            // Restarting the delay also makes the split test below fail for this impact whenever
            // the time to spawn is above 0.
            m_spawnDelay = t->getTimeToSpawn();
            if (t->getCEOnCollission())
                m_weapon->setFirstCollisionPoint(position);
            playFirstEffect();
            m_weapon->setHasFirstCollision(true);
            // IsOverClusterDistance measures from this point, so the distance to the split starts
            // again at the impact.
            m_spawnPosition = position;
            updateFlags(0, OF_VISIBLE);
            m_firstShown = false;
        }
    }
    if (IsHardCollision(normal, speed) && m_spawnDelay <= 0.0f)
        splitAndEnd();
    return true;
}

void ClusterProjectile::collisionEndsProjectile()
{
    resetProjectile();
    m_ceIndex = 0;
}

void ClusterProjectile::resetProjectile()
{
    m_ceIndex = -1;
    m_effectIndex = -1;
    clearCEPast();
    clearCEDamage();
    m_effectRadius = clusterTemplate()->getCEeffectRadius();
    Projectile::resetProjectile();
}

void ClusterProjectile::fire_cluster()
{
    // Generation 0 ends the chain: a shot with 2 gives children with 1, and theirs carry 0 and
    // fire nothing.
    if (!m_isCluster || m_generation == 0.0f || !m_weapon)
        return;
    const ClusterProjectileTemplate* t = clusterTemplate();
    const Mat4& transformation = getAbsoluteTransformation();
    // The symmetrical case fires exactly one mirrored pair and needs neither the child count nor
    // the random generator.
    if (t->getIsSymmetrical()) {
        const float generation = std::trunc(m_generation - 1.0f);
        for (bool mirror : {false, true})
            m_weapon->fireClusterShot(transformation, m_savedVelocity, generation, m_effectRadius, true, mirror,
                                      t->getRandZOff(), t->getRandYOff());
        return;
    }
    if (!m_generator)
        return;
    // A draw of 3.7 gives three shots, and a draw below 1 gives none.
    const int children = truncatedCount(t->getClusterChildNum().draw(*m_generator));
    const float generation = std::trunc(m_generation) - 1.0f;
    for (int i = 0; i < children; ++i)
        m_weapon->fireClusterShot(transformation, m_savedVelocity, generation, m_effectRadius, false, false,
                                  t->getRandZOff(), t->getRandYOff());
}

// Damages objects around the stored positions, so an object within reach of several is hit once
// for each. With a modifier of 0.5, a dt of 0.1 and a frame damage of 20, one position gives 1
// damage.
void ClusterProjectile::trailDamage(float dt, float radius)
{
    qz::IGameServer* server = gameServer();
    const ClusterProjectileTemplate* t = clusterTemplate();
    if (!server || !t->getCEDamage() || !objectManager)
        return;
    // Without a weapon there is no first collision point to keep away from.
    if (m_weapon && (getAbsolutePosition() - m_weapon->getFirstCollisionPoint()).length() <= t->getStartDamageAfter())
        return;
    ObjectVector found;
    for (const Vec3& point : m_damagePositions) {
        found.clear();
        objectManager->getObjectsFromGrid(point, radius, found, nullptr);
        for (IObject* object : found) {
            // Other cluster projectiles are passed over, so the shots of a burst do not damage
            // each other through their trails.
            if (isClusterProjectileObject(object))
                continue;
            const float mod = materialManager ? materialManager->getDamageMod(static_cast<std::uint32_t>(m_material),
                                                                              static_cast<std::uint32_t>(materialOf(object)))
                                              : 0.0f;
            server->giveDamage(object, mod * dt * t->getCEframedamage(), m_owner, m_team, m_firingTemplateId, point, -1,
                               false, false);
        }
    }
}

// index is not checked here and must be valid for m_scaleEffects; play_ce_effect clamps it and
// calls this for 0 or more.
void ClusterProjectile::playScaleEffect(int index, const Vec3& position, float radius)
{
    playEffectAt(m_scaleEffects[static_cast<std::size_t>(index)].effect, position);
    const ClusterProjectileTemplate* t = clusterTemplate();
    if (t->getDrawClusterDebugSpheres())
        clustProjDebugMan.addSphere(position, radius, t->getEffectDissipationTime());
}

void ClusterProjectile::play_ce_effect(float dt)
{
    if (!m_hasTrail)
        return;
    const ClusterProjectileTemplate* t = clusterTemplate();
    const Vec3 position = getAbsolutePosition();
    const int last = static_cast<int>(m_scaleEffects.size()) - 1;
    int index;
    if (onServer()) {
        m_effectIndex = getEffectIndexBasedOnDist(position);
        index = m_effectIndex;
    } else if (m_startPosition.lengthSquared() == 0.0f) {
        // Without a start position there is no distance to measure, so the stored index is used,
        // or the last tier while that is negative.
        index = m_effectIndex < 0 ? last : m_effectIndex;
    } else {
        m_spawnPosition = m_startPosition;
        index = getEffectIndexBasedOnDist(position);
    }
    if (index > last)
        index = last;
    if (m_scaleEffects.empty())
        index = -1;

    // At index -1 damage is still dealt with the template's radius, but no effects are played and
    // no positions are added.
    const float radius = index == -1 ? t->getCEeffectRadius() : m_scaleEffects[static_cast<std::size_t>(index)].radius;
    const float spacing = 2.0f * radius * t->getEffectSeperation();
    const float damageSpacing =
        index == -1 ? spacing : m_scaleEffects[static_cast<std::size_t>(index)].spacing;

    // Runs before this pass adds its position, so the damage falls around positions stored by
    // earlier passes.
    trailDamage(dt, radius);

    if (index >= 0) {
        if (!m_pastPositions.empty()) {
            const Vec3 from = m_pastPositions.back();
            const Vec3 segment = position - from;
            const float length = segment.length();
            if (length > spacing || m_effectTimer == 0.0f) {
                if (spacing > 0.0f) {
                    const Vec3 direction = normalised(segment);
                    // Counted steps, so rounding can never stall the walk;
                    // a script's tiny separation cannot make them endless.
                    constexpr long long kMostSteps = 4096;
                    // A segment of length 10 with a spacing of 3 gives 3 steps, so effects play at
                    // 0, 3, 6 and 9. If the timer let a shorter segment in, there are 0 steps and
                    // one effect at the old position.
                    const auto steps = clampedInt<long long>(std::floor(length / spacing), 0, kMostSteps, 0);
                    for (long long i = 0; i <= steps; ++i)
                        playScaleEffect(index, from + direction * (spacing * static_cast<float>(i)), radius);
                } else {
                    // No spacing to step by: one effect per pass.
                    playScaleEffect(index, from, radius);
                }
                // The next segment starts at the current position, not at the last effect, which
                // may lie short of it.
                addToCEPastPos(position);
                m_effectTimer = t->getMaxTimeToEffect();
            }
            // Damage positions follow the tier's own spacing, so they can be denser or sparser
            // than the effects. A pass that finds no past position stores none.
            if (m_damagePositions.empty() || (position - m_damagePositions.back()).length() > damageSpacing)
                addToCEDamagePos(position);
        } else {
            playScaleEffect(index, position, radius);
            addToCEPastPos(position);
            m_effectTimer = t->getMaxTimeToEffect();
        }
    }
    // Clamping at exactly 0 is what lets the equality test on the timer above succeed.
    m_effectTimer = std::max(m_effectTimer - dt, 0.0f);
}

namespace {

// The size is tested before the new position goes in, so the queue settles at bound plus one: with
// a bound of 10 it grows to 11 and then drops its oldest entry for each new one.
void addBounded(std::deque<Vec3>& positions, const Vec3& position, int bound)
{
    if (!positions.empty() && static_cast<long long>(positions.size()) > bound)
        positions.pop_front();
    positions.push_back(position);
}

} // namespace

void ClusterProjectile::addToCEPastPos(const Vec3& position)
{
    addBounded(m_pastPositions, position, clusterTemplate()->getCEBufferSize());
}

void ClusterProjectile::addToCEDamagePos(const Vec3& position)
{
    addBounded(m_damagePositions, position, clusterTemplate()->getCEBufferSize());
}

// Acts only while the trail is on, so positions stored before it was turned off survive a reset.
// clearCEDamage follows the same rule.
void ClusterProjectile::clearCEPast()
{
    if (m_hasTrail)
        m_pastPositions.clear();
}

void ClusterProjectile::clearCEDamage()
{
    if (m_hasTrail)
        m_damagePositions.clear();
}

bool ClusterProjectile::IsHardCollision(const Vec3& normal, const Vec3& speed) const
{
    const ClusterProjectileTemplate* t = clusterTemplate();
    // Against a unit normal, a head-on hit gives a dot product of -1 and a grazing one is near 0.
    // With a limit of -0.5 the first passes and the second fails; the speed must also exceed its
    // minimum.
    return t->getHardColDotLimit() > normal.dot(normalised(speed)) &&
           speed.length() > t->getHardColSpeedMinMagnitude();
}

bool ClusterProjectile::IsOffLimits() const
{
    // Without a weapon or a recorded first collision point no limit applies.
    return m_weapon && m_weapon->getHasFirstCollisionPoint() &&
           (getAbsolutePosition() - m_weapon->getFirstCollisionPoint()).length() > clusterTemplate()->getDistanceLimit9();
}

bool ClusterProjectile::IsOverClusterDistance() const
{
    return (getAbsolutePosition() - m_spawnPosition).length() > clusterTemplate()->getSpawnDistance();
}

int ClusterProjectile::getEffectIndexBasedOnDist(const Vec3& position) const
{
    const float d = (m_spawnPosition - position).length();
    // The first tier nearer than d wins, so the order of the list matters. With distances 50, 20
    // and 0, a d of 30 gives index 1, while a d of 0 gives -1 because the comparison is strict.
    for (std::size_t i = 0; i < m_scaleEffects.size(); ++i)
        if (m_scaleEffects[i].distance < d)
            return static_cast<int>(i);
    return -1;
}

void ClusterProjectile::playFirstEffect()
{
    const std::string& name = clusterTemplate()->getFirstCollisionEffect();
    if (!name.empty() && objectTemplateManager)
        playEffectAt(objectTemplateManager->getTemplate(name), getAbsolutePosition());
}

void ClusterProjectile::playEffectOnClient(int index)
{
    // The range check also covers -1, the value getEffectIndexBasedOnDist uses for no tier.
    if (index >= 0 && index < static_cast<int>(m_scaleEffects.size()))
        playEffectAt(m_scaleEffects[static_cast<std::size_t>(index)].effect, getAbsolutePosition());
}

void ClusterProjectile::playGroundEffectOnClient(Vec3& position, int material)
{
    if (materialManager)
        playEffectAt(materialManager->getEffectTemplate(static_cast<std::uint32_t>(m_material),
                                                        static_cast<std::uint32_t>(material), 1.0f),
                     position);
}

void ClusterProjectile::setVisibilityOnClient(bool visible)
{
    if (visible)
        updateFlags(OF_VISIBLE, 0);
    else
        updateFlags(0, OF_VISIBLE);
}

void ClusterProjectile::applyForceDependentOnAltitude()
{
    if (!m_physicsNode || !geom::terrainBase)
        return;
    const Vec3 position = getAbsolutePosition();
    // The pull grows with altitude: at 10 with a stick modifier of 2 the acceleration is -20 along
    // y. A negative altitude turns it into an upward push.
    const float altitude = geom::terrainBase->getAltitude(position);
    m_physicsNode->addAccelerationAtAbsolutePosition(
        position, Vec3(0.0f, -altitude * clusterTemplate()->getStickModifier(), 0.0f));
}

void ClusterProjectile::applyConstantXZAcceleration()
{
    if (!m_physicsNode || !m_weapon)
        return;
    // The aiming vector is normalised, so its length has no influence and the factor alone sets
    // the strength. Its y component is not removed here.
    m_physicsNode->addAccelerationAtAbsolutePosition(
        getAbsolutePosition(), normalised(m_weapon->getAimingVector()) * clusterTemplate()->getXZAccelerationFactor());
}

void ClusterProjectile::resetPosToFireStart()
{
    if (m_weapon)
        setAbsolutePosition(m_weapon->getWeaponPosition());
}

} // namespace vorn::mox2::world
