// Fire arms: the launch of one barrel's projectile with the spread every
// machine computes alike, the vehicle a launcher puts its player in, and the
// children of a bursting cluster projectile.
#include <algorithm>
#include <cmath>

#include "core/math/MathUtils.h"
#include "engine/world/cameras/CameraSupport.h"
#include "engine/world/faces/ICameraObject.h"
#include "engine/world/faces/IObjectManager.h"
#include "engine/world/faces/IObjectTemplate.h"
#include "engine/world/faces/IPhysicsSystem.h"
#include "engine/world/faces/IPlayer.h"
#include "engine/world/physics/Physics.h"
#include "engine/world/module/WorldIds.h"
#include "engine/world/objects/WorldUtils.h"
#include "game/objects/services/IAICollisionHandler.h"
#include "game/objects/services/IGame.h"
#include "game/objects/services/PhysicsSwitches.h"
#include "game/objects/services/QZPlayer.h"
#include "game/objects/weapons/ClusterProjectile.h"
#include "game/objects/weapons/FireArms.h"
#include "game/objects/weapons/RandomSeeds.h"

namespace vorn::mox2::world {

namespace {

constexpr float kSimulationRate = 30.0f;
constexpr TemplateMessage kLifetimeOver = static_cast<TemplateMessage>(23);
// A shot's input index picks one of the spread seeds.
constexpr int kSeedIndexMask = static_cast<int>(kRandomSeedCount - 1);

void tellAI(IObject* projectile)
{
    if (qz::ai::IAICollisionHandler::instance)
        qz::ai::IAICollisionHandler::instance->handleProjectileFire(projectile);
}

void traceWith(IPlayerControlObject* pco, IObject* projectile)
{
    if (!pco)
        return;
    for (ICameraObject* camera : pco->getCameras())
        if (camera)
            camera->setTraceObjectId(projectile->m_id);
}

// Accelerations are zeroed along with setting the speeds, so nothing from an earlier state acts on
// the launch. An object without a physics node is left as it is.
void setMotion(IObject* o, const Vec3& velocity, const Vec3& spin)
{
    if (IPhysicsNode* node = o->m_physicsNode) {
        node->setPositionalSpeed(velocity);
        node->setPositionalAcceleration(Vec3(0, 0, 0));
        node->setRotationalSpeed(spin);
        node->setRotationalAcceleration(Vec3(0, 0, 0));
    }
}

} // namespace

// The generator's state is overwritten from the table before the draw, so the result depends on
// index and deviation alone and machines that agree on the index agree on the spread. With a
// deviation of 2 and a uniform value of 0.25, the result is -2 + 0.25 * 4 = -1.
float spreadFromSeed(int index, float deviation, Random& generator)
{
    // The mask keeps any index inside the table, negative ones included, and relies on the seed
    // count being a power of two.
    const std::size_t i = static_cast<std::size_t>(index) & (kRandomSeedCount - 1);
    const std::uint32_t seed = random_seeds[i] + static_cast<std::uint32_t>(i);
    generator.mState = static_cast<std::int32_t>(seed) & Random::kStateMask;
    const float u = uniformFromRaw(generator.getRaw());
    return -deviation + u * 2.0f * deviation;
}

// Without storage for the point a shared zero vector is returned, so the reference is valid but
// says nothing about a collision.
const Vec3& FireArms::getFirstCollisionPoint() const
{
    static const Vec3 none;
    return m_clusterFirePosition ? *m_clusterFirePosition : none;
}

void FireArms::setFirstCollisionPoint(const Vec3& point)
{
    if (!m_clusterFirePosition)
        return;
    *m_clusterFirePosition = point;
    m_clusterFirePositionValid = true;
}

Vec3 FireArms::getAimingVector() const
{
    return m_clusterFireDirection ? *m_clusterFireDirection : Vec3(0, 0, 0);
}

// Does nothing unless the object is a projectile and a player is given. The team is set only if
// the player has a record.
void FireArms::recordOwnership(IObject* o, IPlayer* player, const Vec3& launch, float)
{
    auto* projectile = dynamic_cast<Projectile*>(o);
    if (!projectile || !player)
        return;
    projectile->setOwner(player->getId());
    qz::QZPlayer* record = qz::getQZPlayer(player);
    if (record)
        projectile->setTeam(record->getTeam());
    projectile->setStartPosition(launch);
    // Statistics count a soldier's shots by weapon, a vehicle's by vehicle.
    std::uint32_t statistics = m_template ? m_template->getId() : 0;
    IObject* vehicle = player->getVehicle();
    // A rifle held by a soldier is counted under its own template id; a gun on a vehicle is
    // counted under the id of the vehicle's root, even if the player sits in a sub-part.
    if (vehicle && (!vehicle->m_template || vehicle->m_template->getClassID() != CID_QZSoldierTemplate)) {
        IObject* root = getRootParent(vehicle);
        if (root && root->m_template)
            statistics = root->m_template->getId();
    }
    projectile->setFiringTemplateId(static_cast<int>(statistics));
}

// Launches one projectile from the given barrel, or from the weapon itself for -1. Direction and
// velocity are worked out first, then the muzzle, then the object is created or taken over,
// placed, given an owner and set in motion. The chamber flag is cleared on each way out.
void FireArms::fireBarrel(IPlayer* player, Mat4& transformation, int barrel)
{
    const FireArmsTemplate* t = fireArmsTemplate();
    const int positions = static_cast<int>(t->fireArmsPositions.size());
    if (barrel >= positions)
        barrel = -1;
    if (!m_projectileTemplate) {
        m_bulletInChamber = false;
        return;
    }

    // 2. The barrel's own direction.
    Mat4 b = transformation;
    if (barrel >= 0) {
        // Rotations may be fewer than positions; a barrel without its own fires straight along the
        // weapon.
        const Vec3 angles = static_cast<std::size_t>(barrel) < t->fireArmsRotations.size()
                                ? t->fireArmsRotations[static_cast<std::size_t>(barrel)]
                                : Vec3(0, 0, 0);
        Mat4 r;
        // Each call reads its axis from r as already turned, so swapping these three lines would
        // change the direction whenever more than one angle is set.
        rotateAboutLine(r, r.getRow(1), angles.x);
        rotateAboutLine(r, r.getRow(0), angles.y);
        rotateAboutLine(r, r.getRow(2), angles.z);
        b.mult(r, transformation);
    }
    const Vec3 right = b.getRow(0), up = b.getRow(1), forward = b.getRow(2);

    // 3.-4. Velocity and spread; the spread scales with the plain velocity.
    Vec3 velocity = forward * t->velocity;
    // Heat acts as a factor: a velocity of 100 at a heat of 0.5 gives 50.
    if (t->velocityDependentOnHeat)
        velocity = velocity * m_heat;
    if (m_deviation > 0.01f) {
        const int index = (qz::game ? qz::game->getCurrentInputIndex() : 0) & kSeedIndexMask;
        const float r1 = spreadFromSeed(index, m_deviation, m_random);
        // The second draw needs another table entry, since the same index would repeat r1 and push
        // each shot along one diagonal. Index 10 pairs with 522, and 600 with 88.
        const float r2 = spreadFromSeed(index < 512 ? index + 512 : index - 512, m_deviation, m_random);
        // Scaling with velocity keeps the angle the same for fast and slow weapons: at a velocity
        // of 200 the scale is 2, so an r1 of 0.5 adds 1 upward, which is 0.005 of the forward
        // speed.
        const float scale = t->velocity / 100.0f;
        velocity = velocity + up * (scale * r1) + right * (scale * r2);
    }

    // 5.
    Vec3 spin(0, 0, 0);
    // The template gives the spin along the barrel's own axes; it is turned into world axes
    // because setMotion takes it that way.
    const Vec3& rs = t->rotationalSpeed;
    if (rs.x != 0 || rs.y != 0 || rs.z != 0)
        spin = right * rs.x + up * rs.y + forward * rs.z;

    // 6.
    const Vec3 muzzle =
        barrel < 0 ? b.transformPoint(t->projectilePosition)
                   : b.transformPoint(t->projectilePosition + t->fireArmsPositions[static_cast<std::size_t>(barrel)]);
    Mat4 placed = b;
    placed.setPosition(muzzle);

    // 7. The barrel plays its shot; its dummy projectile leaves.
    if (barrel >= 0 && static_cast<std::size_t>(barrel) < m_barrels.size())
        m_barrels[static_cast<std::size_t>(barrel)]->handleMessage(static_cast<TemplateMessage>(0), player);
    // A weapon without barrel positions hides its first dummy.
    const std::size_t dummy = barrel < 0 ? 0 : static_cast<std::size_t>(barrel);
    if (dummy < m_dummyProjectiles.size())
        m_dummyProjectiles[dummy]->updateFlags(0, OF_VISIBLE);

    // 8. A launcher of vehicles: only for a player in the weapon's own vehicle.
    if (isVehicleProjectileTemplate()) {
        IObject* vehicle = player ? player->getVehicle() : nullptr;
        // The player must sit under the same root as this weapon. The new vehicle is spawned
        // before the player leaves the old one, so a failed spawn leaves the player seated.
        if (vehicle && qz::game && getRootParent(vehicle) == getRootParent(this)) {
            if (IObject* made = qz::game->spawnObject(m_projectileTemplate, muzzle, forward)) {
                made->setAbsoluteTransformation(placed);
                qz::game->exitVehicle(player, true);
                qz::game->enterVehicle(player, made, 0);
            }
        }
        m_bulletInChamber = false;
        return;
    }

    // 9.
    IObject* projectile = nullptr;
    // A projectile already mounted on the weapon is launched in place of a new one. The pointer is
    // cleared so that it cannot be fired twice, and its physics is switched back on if it was
    // disabled.
    if (m_attachedProjectile) {
        projectile = m_attachedProjectile;
        m_attachedProjectile = nullptr;
        removeChild(projectile);
        if (qz::isPhysicsDisabled(projectile))
            qz::reenablePhysics(projectile, true);
    } else {
        projectile = createProjectile(m_projectileTemplate);
    }
    if (!projectile) {
        m_bulletInChamber = false;
        return;
    }

    // 10. A cluster shot starts its generations here.
    auto* cluster = dynamic_cast<ClusterProjectile*>(projectile);
    if (cluster) {
        const ClusterProjectileTemplate* ct = cluster->clusterTemplate();
        cluster->setGenerator(m_clusterRandom.get());
        // The weapon's own cluster generator is preferred, with the global one as fallback;
        // fireClusterShot makes the same choice for its offsets.
        Random& generator = m_clusterRandom ? *m_clusterRandom : Rand;
        m_clusterDepth = ct->getClusterRecDepth().draw(generator);
        cluster->setGeneration(m_clusterDepth);
        cluster->setWeapon(this);
        cluster->resetProjectile();
        cluster->activate();
        cluster->setCEIndex(2);
        cluster->setSpawnPosition(muzzle);
        m_clusterFirstCollision = false;
        // Without the collision setting the reference point is known at launch, namely the
        // weapon's position. Otherwise it stays invalid until setFirstCollisionPoint stores one.
        if (m_clusterFirePosition && !ct->getCEOnCollission()) {
            *m_clusterFirePosition = getAbsolutePosition();
            m_clusterFirePositionValid = true;
        } else {
            m_clusterFirePositionValid = false;
        }
        // The height part is dropped and the rest is not normalised: a forward of (0.6, 0.8, 0) is
        // stored as (0.6, 0, 0).
        if (m_clusterFireDirection)
            *m_clusterFireDirection = Vec3(forward.x, 0.0f, forward.z);
    }

    // 11. Placement; a muzzle below the terrain marks the projectile.
    projectile->setAbsoluteTransformation(placed);
    float ground = 0.0f;
    // The flag is also cleared explicitly, so a projectile that carried it before does not keep
    // it. If no terrain height is found, the projectile counts as above ground.
    if (terrainHeight(muzzle.x, muzzle.z, ground) && ground > muzzle.y)
        world::updateFlagsRecursive(projectile, OF_BELOW_GROUND, 0);
    else
        world::updateFlagsRecursive(projectile, 0, OF_BELOW_GROUND);
    auto* shot = dynamic_cast<Projectile*>(projectile);
    if (shot)
        shot->setWeaponPosition(getAbsolutePosition());

    // 12.
    if (t->TTLDependentOnHeat && objectManager)
        objectManager->postMessage(projectile, kLifetimeOver, t->maxHeatTTL * m_heat);

    // 13.
    if (shot && player) {
        // Has to come before the count below, which reads the firing template id that
        // recordOwnership sets.
        recordOwnership(projectile, player, muzzle, t->velocity);
        if (qz::QZPlayer* record = qz::getQZPlayer(player))
            record->addBulletsFired(shot->getFiringTemplateId());
    }

    // 14.
    traceWith(findPlayerControlObject(this), projectile);
    if (projectile->m_physicsNode) {
        IObject* root = getRootParent(this);
        // The weapon's motion is passed on only when the template asks for it, and the gravity
        // term applies only then. It subtracts two ticks' worth: a gravity value of -15 changes y
        // by 15 * 2 / 30 = +1.
        if (t->addRootSpeed && root && root->m_physicsNode) {
            velocity = velocity + root->m_physicsNode->getPositionalSpeed();
            if (basicPhysicsSystem)
                velocity.y -= basicPhysicsSystem->getGravity() * 2.0f / kSimulationRate;
        }
        // The velocity is final only here, after the root's speed has been added.
        setMotion(projectile, velocity, spin);
    }
    tellAI(projectile);

    // 15.
    m_bulletInChamber = false;
}

// Launches one child of a bursting cluster projectile, starting from the parent's transformation
// and velocity. The child is set up like the cluster part of fireBarrel, then turned away from the
// parent's path, offset and slowed or sped up by its template.
void FireArms::fireClusterShot(const Mat4& transformation, const Vec3& parentVelocity, float generation,
                               float effectRadius, bool fixedAngle, bool mirrored, bool zOffset, bool yOffset)
{
    IPlayerControlObject* pco = findPlayerControlObject(this);
    IPlayer* player = pco ? pco->getOccupingPlayer() : nullptr;
    // The owner is whoever occupies the control object at the moment of the burst; if nobody does,
    // no child is made.
    if (!player)
        return;
    IObject* child = createProjectile(m_projectileTemplate);
    auto* cluster = dynamic_cast<ClusterProjectile*>(child);
    if (!cluster)
        return;
    const ClusterProjectileTemplate* ct = cluster->clusterTemplate();
    const Vec3 start = transformation.getPosition();

    cluster->setGenerator(m_clusterRandom.get());
    // The radius changes by the factor with each generation: 10 at a factor of 0.5 becomes 5, then
    // 2.5.
    cluster->setEffectRadius(effectRadius * ct->getDegenerationFactor());
    cluster->setSpawnDelay(ct->getTimeToSpawn());
    cluster->setGeneration(generation);
    cluster->setSpawnPosition(start);
    cluster->setWeapon(this);
    cluster->resetProjectile();
    cluster->activate();
    cluster->setCEIndex(2);

    // Direction: turned from the parent's path by the child angle.
    const float speed = parentVelocity.length();
    // A parent at rest has no direction; the zero vector avoids dividing by zero and leaves the
    // child without speed.
    const Vec3 d = speed > 0.0f ? parentVelocity * (1.0f / speed) : Vec3(0, 0, 0);
    // Horizontal and at right angles to the path: a path of (0, 0, 1) gives (1, 0, 0). It shortens
    // as the path steepens and is zero for a vertical one.
    const Vec3 side(d.z, 0.0f, -d.x);
    const float degrees = fixedAngle ? ct->getSpreadAngle() : uniformFromRaw(Rand.getRaw()) * 90.0f;
    // 1.54 radians is about 88 degrees, so even a 90 degree angle keeps a small forward part.
    const float a = std::clamp(degrees * 3.14159265f / 180.0f, 0.0f, 1.54f);
    // Mirroring counts only with a fixed angle; a random angle turns toward the positive side. The
    // sign also steers the sideways offset below.
    const float sign = fixedAngle && mirrored ? -1.0f : 1.0f;
    const Vec3 direction = d * std::cos(a) + side * (sign * std::sin(a));

    Random& generator = m_clusterRandom ? *m_clusterRandom : Rand;
    Vec3 position = start;
    // Each offset draws from the generator only when its flag is set, sideways before height, so
    // flags and order both affect what later draws return.
    if (zOffset)
        position = position + side * (sign * ct->getZOffset().draw(generator));
    if (yOffset)
        position.y += ct->getYOffset().draw(generator);
    // Replaces the start point given before activation, now that the offsets are known.
    cluster->setSpawnPosition(position);

    const float childSpeed = speed * ct->getSpeedmodifier();
    const Vec3 velocity = direction * childSpeed;
    // The child keeps the parent's orientation; only its velocity follows the new direction.
    Mat4 placed = transformation;
    placed.setPosition(position);
    cluster->setAbsoluteTransformation(placed);
    // Ownership is recorded as for a fired shot, but the player's count of bullets fired is not
    // raised for children.
    recordOwnership(cluster, player, position, childSpeed);
    traceWith(pco, cluster);
    setMotion(cluster, velocity, Vec3(0, 0, 0));
    tellAI(cluster);
}

} // namespace vorn::mox2::world
