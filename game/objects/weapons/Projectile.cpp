/*
 * Takes a projectile from launch to its end and, when it is networked, back to a state in which it
 * can be launched again. activate() wakes it and posts its lifetime message, handleUpdate() steers
 * it and runs the proximity fuse, and handleCollision() makes it stick, ends it or lets it fly on.
 * detonate() only marks it dead and posts two messages, first for the damage and then for the
 * reset, which handleMessage() carries out. m_dead stops further updates, hits and detonations,
 * while m_active guards against launching twice or resetting an idle projectile.
 */
#include "game/objects/weapons/Projectile.h"

#include <algorithm>
#include <cmath>

#include "core/math/Random.h"
#include "engine/WorldObjTemplVehicle/Engine.h"
#include "engine/WorldObjTemplVehicle/VehicleServices.h"
#include "engine/geometry/faces/GeometryIds.h"
#include "engine/world/faces/IObjectManager.h"
#include "engine/world/faces/IPlayer.h"
#include "engine/world/faces/IPlayerControlObject.h"
#include "engine/world/faces/IPlayerManager.h"
#include "engine/world/objects/ObjectServices.h"
#include "engine/world/physics/PhysicsUtil.h"
#include "engine/world/module/WorldPref.h"
#include "game/objects/services/IAICollisionHandler.h"
#include "game/objects/services/IGame.h"
#include "game/objects/services/PhysicsSwitches.h"
#include "game/objects/weapons/ClusterProjectile.h"
#include "io/module/System.h"
#include "net/replication/Networkable.h"

namespace vorn::mox2::world {

using physics::isSoldier;
using physics::rootObject;

// Blocks have the size of a ClusterProjectile, so a larger class must not be drawn from this pool.
PhysicsPool Projectile::mMemoryPool("Projectile", sizeof(ClusterProjectile), 256);

namespace {

constexpr int kWaterMaterial = 1;
constexpr int kScoutCameraDamageType = 3;
constexpr int kExplosiveDamageType = 1;
// Update flags bit the server's frame never sets.
constexpr unsigned int kSkipUpdateFlag = FF_REPLAYED_TICK;
constexpr int kStuckSleepiness = -5;
// Engine types steered at with the ground force: cars, tanks, ships, torpedoes.
constexpr unsigned kGroundEngineTypes = 0x2 | 0x8;
constexpr float kFuseHeightMargin = 10.0f;
constexpr float kUnderWaterMinMass = 50000.0f;
constexpr float kMaxFuseMass = 100000.0f;
// A squared speed, so the limit is about 0.32.
constexpr float kFuseMinSpeedSquared = 0.1f;
constexpr float kNetworkedDamageDelay = 0.2f;
constexpr float kMinResetDelay = 0.2f;
constexpr float kResetAfterDamage = 0.033333335f;
constexpr float kStickEpsilon = 1.1920929e-7f;
constexpr unsigned int kTracerFlags = 0x1800;

Vec3 normalised(const Vec3& v)
{
    // A zero vector comes back as zero instead of dividing by its length, and seekHeat() relies on
    // that.
    const float length = v.length();
    return length > 0.0f ? v * (1.0f / length) : Vec3();
}

// Null when the player is not found or has no vehicle, so comparing a real object with the result
// is simply false.
IObject* ownerVehicleRoot(int owner)
{
    if (!playerManager)
        return nullptr;
    IPlayer* player = playerManager->getPlayerFromId(owner);
    IObject* vehicle = player ? player->getVehicle() : nullptr;
    return vehicle ? rootObject(vehicle) : nullptr;
}

// The object must not be null. A null result means it has no armor.
IArmor* armorOf(IObject* object)
{
    return static_cast<IArmor*>(object->queryComponent(IID_IArmor, IID_IArmor));
}

float worldTime()
{
    return static_cast<float>(WorldPref::mWorldTime);
}

} // namespace

float projectileUniform()
{
    // Draws from the same generator as the lifetimes, so each call also moves their sequence on.
    return uniformFromRaw(Rand.getRaw());
}

void Projectile::initMemory()
{
    mMemoryPool.init();
}

Projectile::Projectile(const ProjectileTemplate* t) : Bundle(t)
{
    // Stays disabled until activate() clears the flag.
    updateFlags(OF_DISABLED, 0);
    // The lookups belong to the template, so the first projectile of a kind fills them for the
    // later ones.
    if (!t->hasMaterialLookup())
        t->fillMaterialLookup();
    if (!t->hasEffectLookups())
        t->fillEffectLookups();
    if (m_physicsNode)
        m_physicsNode->setGravityModifier(t->getGravityModifier());
}

Projectile::~Projectile()
{
    // Queued messages name this object as their receiver and would otherwise be delivered to freed
    // memory.
    if (objectManager)
        objectManager->removeAllMessagesTo(this);
    // Not every projectile goes through destroy(): a replicated one that its
    // reset only disabled is freed when its last reference goes, and a bot
    // following it must not read it after that.
    if (qz::ai::IAICollisionHandler::instance)
        qz::ai::IAICollisionHandler::instance->removeBotProjectile(this);
}

bool Projectile::onServer()
{
    return qz::game && qz::game->queryInterface(qz::IID_IGameServer);
}

IBase* Projectile::queryInterface(unsigned int iid) const
{
    // Hands out the embedded shooter object rather than the projectile. Its own queryInterface()
    // leads back here, so the other interfaces stay within reach.
    if (iid == IID_IProjectileShooter)
        return const_cast<Shooter*>(&m_shooter);
    return Bundle::queryInterface(iid);
}

IBase* Projectile::Shooter::queryInterface(unsigned int iid) const
{
    return m_projectile.queryInterface(iid);
}

IPlayer* Projectile::Shooter::getShooter()
{
    // Looked up by id on each call, so the projectile keeps no pointer to a player who may leave.
    return playerManager ? playerManager->getPlayerFromId(m_projectile.m_owner) : nullptr;
}

IObject* Projectile::Shooter::getShooterVehicle()
{
    return ownerVehicleRoot(m_projectile.m_owner);
}

void Projectile::init()
{
    SimpleObject::init();
    // A networked projectile can exist before it is launched. Being dead keeps updates and
    // collisions away until activate().
    if (m_networkable)
        m_dead = true;
}

void Projectile::initNetworkableComp()
{
    if (m_template && !m_template->getNetworkableInfo().empty())
        setNetworkableComp(this, CID_ProjectileNetworkable);
}

void Projectile::leaveProjectileList()
{
    // detonate(), resetProjectile() and destroy() all come through here, so one flight can ask for
    // the removal more than once.
    if (projectileTemplate()->getAddToProjectileList() && objectManager)
        objectManager->removeProjectile(this);
}

void Projectile::tellAIOfTimeout()
{
    if (qz::ai::IAICollisionHandler::instance)
        qz::ai::IAICollisionHandler::instance->handleProjectileTimeout(this);
}

void Projectile::detachFromParent()
{
    if (!m_parent)
        return;
    m_parent->removeChild(this);
    setChildId(0);
    if (m_parentHoldsReference) {
        // Cleared first, so the reference taken in stickToObject() is given back only once.
        m_parentHoldsReference = false;
        release();
    }
}

void Projectile::destroy()
{
    leaveProjectileList();
    m_dead = true;
    if (objectManager)
        objectManager->removeAllMessagesTo(this);
    Bundle::destroy();
    if (projectileTemplate()->getDamageType() == kScoutCameraDamageType && qz::game)
        qz::game->removeScoutCamera(this);
    if (qz::ai::IAICollisionHandler::instance)
        qz::ai::IAICollisionHandler::instance->removeBotProjectile(this);
}

void Projectile::activate()
{
    if (m_active)
        return;
    m_active = true;
    activateCluster();
    const ProjectileTemplate* t = projectileTemplate();
    m_activationTime = static_cast<float>(io::System::getExactTime());
    // Ages are measured against the world time, not against the exact clock stored above.
    m_activationWorldTime = worldTime();
    m_dead = m_exploded = m_stuck = false;
    // Wipes the owner, so whoever launches the projectile has to set it after activate().
    m_owner = -1;
    m_effectChildId = -1;

    if (t->getInvisible())
        updateFlags(0, OF_VISIBLE);
    else
        updateFlags(OF_VISIBLE, 0);
    updateFlags(0, OF_DISABLED);

    // A reused projectile may still have its physics off from being stuck in its last flight.
    if (qz::isPhysicsDisabled(this))
        qz::reenablePhysics(this, true);
    qz::resetPhysics(this, true);

    if (t->getIsSticky()) {
        updateFlags(0, OF_NOT_MOVING_ON_GROUND);
        if (m_physicsNode)
            m_physicsNode->setIsAwake();
    }

    const float lifetime = t->getTimeToLive().draw(Rand);
    // A draw of 0 means no time limit: no message is posted, and something else must end the
    // flight.
    if (lifetime != 0.0f) {
        m_lifetime = lifetime;
        if (objectManager)
            objectManager->postMessage(this, TM_LIFETIME_OVER, lifetime);
    }
    if (t->getExplodeNearEnemyDistance() > 0.0f) {
        // Marks the height as not taken yet; the first run of the fuse fills it in.
        m_referenceHeight = kNoReferenceHeight;
        m_armTimer = t->getTimeUntilExplodeActive();
        updateFlags(OF_HAS_UPDATE, 0);
    }
    if (t->getIsHeatSeeking())
        updateFlags(OF_HAS_UPDATE, 0);
    ++m_activationCount;
    if (t->getTracerLength() > 0.0f) {
        // Drawn once per launch, so that tracers do not all sit at the same fraction of their
        // step.
        m_tracerFactor = projectileUniform() * 0.8f;
        m_tracerOffset = Vec3();
        updateFlags(kTracerFlags, 0);
    }
    if (t->getAddToProjectileList() && objectManager)
        objectManager->addProjectile(this);
}

void Projectile::handleUpdate(float dt, unsigned int frameFlags)
{
    // Comes before the early return, so a stuck projectile is held in this state on replayed ticks
    // and when dead as well.
    if (m_stuck && m_physicsNode)
        m_physicsNode->setSleepiness(kStuckSleepiness);
    if ((frameFlags & kSkipUpdateFlag) || m_dead)
        return;
    const ProjectileTemplate* t = projectileTemplate();
    if (t->getIsHeatSeeking())
        seekHeat();
    if (t->getTimeUntilExplodeActive() > 0.0f)
        m_armTimer = std::max(m_armTimer - dt, 0.0f);
    // The fuse stays off until the age exceeds the primer time: with 0.5 it is still off at 0.5
    // and runs just after.
    if (t->getExplodeNearEnemyDistance() > 0.0f && worldTime() - m_activationWorldTime > t->getProximityFusePrimer())
        runProximityFuse();
}

void Projectile::seekHeat()
{
    // Steering needs the physics node; without one the projectile flies on.
    if (!m_physicsNode || !heatManager)
        return;
    const Vec3 d = normalised(m_physicsNode->getPositionalSpeed());
    IObject* source = heatManager->getHeatSource(getAbsolutePosition(), d);
    if (!source)
        return;
    const Vec3 toSource = normalised(rootObject(source)->getAbsolutePosition() - getAbsolutePosition());
    // Removes the part of the aim that lies along the flight, leaving a purely sideways push.
    // Flying along (1, 0, 0) toward (0.6, 0.8, 0) leaves (0, 0.8, 0), which becomes (0, 1, 0). A
    // source straight ahead leaves zero and so no push.
    const Vec3 push = normalised(toSource - d * toSource.dot(d));
    float strength = projectileTemplate()->getHeatMaxTurnForceVsAir();
    // The class id is checked first because the static_cast below does no check of its own.
    if (source->m_template && source->m_template->getClassID() == CID_EngineTemplate) {
        const auto* engine = static_cast<const EngineTemplate*>(source->m_template);
        if (engine->getEngineType() & kGroundEngineTypes)
            strength = projectileTemplate()->getHeatMaxTurnForce();
    }
    // Applied ahead of the centre, along the flight direction, so the push turns the projectile as
    // well as moving it.
    m_physicsNode->addAccelerationAtRelativePosition(d, push * strength);
}

void Projectile::runProximityFuse()
{
    // The fuse reads its own mass and water state from the physics node.
    if (!m_physicsNode || !objectManager)
        return;
    const ProjectileTemplate* t = projectileTemplate();
    const float radius = t->getExplodeNearEnemyDistance();
    const Vec3 position = getAbsolutePosition();
    // Fixed at the first run and kept for the flight: starting at a height of 50 gives 60.
    if (m_referenceHeight == kNoReferenceHeight)
        m_referenceHeight = position.y + kFuseHeightMargin;
    const float ownMass = m_physicsNode->getMass();
    ObjectVector found;
    objectManager->getObjectsFromGrid(position, radius, found, nullptr);
    IObject* ownerVehicle = ownerVehicleRoot(m_owner);
    const bool underWater = m_physicsNode->getUnderWater() != 0.0f;

    for (IObject* object : found) {
        if (object == this || !armorOf(object))
            continue;
        const bool soldier = isSoldier(object);
        if (soldier && !t->getExplodeNearSoldiers())
            continue;
        if (!object->m_physicsNode)
            continue;
        const float mass = object->m_physicsNode->getMass();
        const Vec3 offset = object->getAbsolutePosition() - position;
        bool fire = false;
        // An armed fuse needs only distance for a soldier. Before that, a soldier goes through the
        // same mass tests as everything else.
        if (soldier && m_armTimer == 0.0f) {
            fire = offset.lengthSquared() <= radius * radius;
        } else if (underWater) {
            // Under water only heavy objects count, and never the shooter's own vehicle. The test
            // below looks at the height difference alone and leaves sideways range to the grid
            // search.
            if (object == ownerVehicle || mass < kUnderWaterMinMass)
                continue;
            fire = std::fabs(offset.y) <= radius;
        } else {
            // The target must be heavier than the projectile but no heavier than 100000, which
            // rules out both small objects and very large ones.
            if (mass <= ownMass || mass > kMaxFuseMass || offset.lengthSquared() > radius * radius)
                continue;
            // A projectile with a mass of exactly 1 ignores targets below its reference height:
            // with 60, one at 55 is passed over.
            if (ownMass == 1.0f && object->getAbsolutePosition().y < m_referenceHeight)
                continue;
            // A target that is standing still does not set off the fuse.
            fire = object->m_physicsNode->getPositionalSpeed().lengthSquared() >= kFuseMinSpeedSquared;
        }
        if (fire) {
            detonate();
            // One detonation is enough, so the remaining objects are not looked at.
            return;
        }
    }
}

// Returns 1 when it set the projectile off and 0 when it was already dead, so the messages are
// posted once per flight.
int Projectile::detonate()
{
    if (m_dead)
        return 0;
    m_dead = m_exploded = true;
    leaveProjectileList();
    updateFlags(0, OF_VISIBLE);
    const float delay = projectileTemplate()->getDamageDelayTime() + (m_networkable ? kNetworkedDamageDelay : 0.0f);
    if (objectManager) {
        objectManager->postMessage(this, TM_EXPLOSION_DAMAGE, delay);
        // The reset must come after the damage, since it deletes pending messages. A networked
        // projectile without a delay does damage at 0.2 and resets at about 0.233; with a delay of
        // 1 and no network it is 1 and about 1.033.
        objectManager->postMessage(this, TM_RESET_AFTER_DETONATION, std::max(delay, kMinResetDelay) + kResetAfterDamage);
    }
    tellAIOfTimeout();
    return 1;
}

void Projectile::handleExplosionDamage()
{
    const ProjectileTemplate* t = projectileTemplate();
    // Other damage types end without a blast, though they still go through the same messages.
    if (t->getDamageType() != kExplosiveDamageType || !qz::game)
        return;
    const int material = t->getMaterial2();
    // Without a material manager the explosion is still reported, with a damage of 0.
    const float damage = materialManager ? materialManager->getDamageForMaterial(static_cast<std::uint32_t>(material)) : 0.0f;
    qz::game->handleExplosion(getAbsolutePosition(), t->getRadius(), material, damage, m_owner, nullptr, m_team,
                              m_firingTemplateId, getForceOnExplosion(), this, t->getYModOnExplosion(), canTK(),
                              false);
}

void Projectile::stickToObject(IObject* target, Mat4& transformation, bool networked)
{
    if (m_stuck)
        return;
    // Has to precede the addRef() below, because it releases the reference held for the previous
    // parent.
    detachFromParent();
    if (target) {
        // Being a child of the target counts as a reference, which detachFromParent() gives back.
        addRef();
        m_parentHoldsReference = true;
        target->addChild(this);
        setRelativeTransformation(transformation);
    } else {
        setAbsoluteTransformation(transformation);
    }
    // Relative to the target when that is networked, otherwise in world space, so a reader must
    // know which case applies.
    m_stickTransformation = networked && target ? transformation : getAbsoluteTransformation();
    m_stickTransformation(3, 3) = 1.0f;
    qz::disablePhysics(this, true);
    // Collision goes off along with physics, so the projectile does not keep hitting what it is
    // stuck to. resetProjectile() turns it on again.
    updateFlags(0, OF_HAS_COLLISION);
    if (m_physicsNode)
        m_physicsNode->setSleepiness(kStuckSleepiness);
    m_stuck = true;
}

float Projectile::getDamage(int material, const Vec3& position)
{
    const ProjectileTemplate* t = projectileTemplate();
    float base = 0.0f;
    // A material record in the template takes precedence over the material passed in.
    if (const Material* record = t->getMaterialRecord())
        base = record->m_damage;
    else if (materialManager)
        base = materialManager->getDamageForMaterial(static_cast<std::uint32_t>(material));
    const float minDamage = t->getMinDamage();
    const float start = t->getDistToStartLoseDamage();
    // Either value switches the loss over distance off.
    if (minDamage >= 1.0f || start <= 0.0f)
        return base;
    const float end = t->getDistToMinDamage();
    const float d = (position - m_startPosition).length();
    if (d <= start)
        return base;
    // If the end distance is not beyond the start, everything past the start leaves here, so the
    // division below never gets a zero or negative span.
    if (d > end)
        return base * minDamage;
    // Falls in a straight line from full to minimum damage. With a base of 100, a minimum of 0.2
    // and distances of 50 and 150, a hit at 100 gives 0.2 + 0.8 * 0.5 = 0.6, so 60.
    return base * (minDamage + (1.0f - minDamage) * (end - d) / (end - start));
}

bool Projectile::canTK()
{
    const float window = projectileTemplate()->getTimeToRemoveTK();
    // -1 means no limit. Otherwise the answer is true only while the age is below the window, so a
    // window of 0 always gives false.
    if (window == -1.0f)
        return true;
    return window > worldTime() - m_activationWorldTime;
}

float Projectile::getTime() const
{
    return projectileTemplate()->getTimeToLive().draw(Rand) - (worldTime() - m_activationWorldTime);
}

bool Projectile::handleCollision(IObject* other, const Vec3& speed, const Vec3& normal, const Vec3& point,
                                 int material, int otherMaterial)
{
    if (m_dead)
        return true;
    const ProjectileTemplate* t = projectileTemplate();
    // Water without an object lets the projectile pass, unless its template detonates there.
    if (!other && otherMaterial == kWaterMaterial && !t->getDetonateOnWaterCollision())
        return false;
    if (t->getIsSticky()) {
        if (isNotMovingOnGround()) {
            updateFlags(OF_NOT_MOVING_ON_GROUND, 0);
            return false;
        }
        if (other) {
            IObject* pco = other;
            // Climbs to the nearest control object, because the hit may be on a part of it. A
            // sticky projectile does not stick to soldiers.
            while (pco && !pco->queryInterface(IID_IPlayerControlObject))
                pco = pco->m_parent;
            if (pco && isSoldier(pco))
                return false;
            IObject* root = rootObject(other);
            // It also passes the shooter's own vehicle, and below that anything already destroyed.
            if (root == ownerVehicleRoot(m_owner))
                return false;
            if (IArmor* armor = armorOf(root); armor && armor->isDestroyed())
                return false;
        }
    }
    bool result = true;
    // False means that the cluster code has settled the collision, and result then holds the
    // answer to return.
    if (!clusterCollision(other, speed, normal, material, otherMaterial, result))
        return result;

    // The template's material replaces the one that was hit with, unless it is -1.
    SimpleObject::handleCollision(other, speed, normal, point, t->getMaterial() != -1 ? t->getMaterial() : material,
                                  otherMaterial);

    if (t->getIsSticky() && other && !m_stuck && onServer()) {
        IObject* root = rootObject(other);
        Mat4 inverse;
        inverse.setInverse(root->getAbsoluteTransformation());
        // The contact point is relative to the projectile, so its position is added before the
        // root's is taken off. The result then only needs turning into the root's axes.
        const Vec3 hit = getAbsolutePosition() + point - root->getAbsolutePosition();
        const Vec3 local = inverse.transformVector(hit);
        Mat4 stick;
        Vec3 forward = normal;
        // A normal too short to give a direction is replaced by the z axis.
        if (forward.length() < kStickEpsilon)
            forward = Vec3(0.0f, 0.0f, 1.0f);
        else
            forward = normalised(forward);
        const Vec3 up(0.0f, 1.0f, 0.0f);
        // A normal straight up or down has no usable cross product with the up vector, so the
        // first two rows are left as they are. For a normal of (0, 0, 1) they become (1, 0, 0) and
        // (0, 1, 0).
        if (std::fabs(std::fabs(forward.dot(up)) - 1.0f) > kStickEpsilon) {
            const Vec3 right = normalised(up.cross(forward));
            stick.setRow(0, right);
            stick.setRow(1, normalised(forward.cross(right)));
        }
        stick.setRow(2, forward);
        stick.setPosition(local);
        const bool networked = root->m_networkable != nullptr;
        const auto* base = networked ? dynamic_cast<const NetworkableBase*>(root->m_networkable) : nullptr;
        m_stuckToNetworkId = base ? base->m_networkId : 0;
        // Sticking leaves the projectile alive; its lifetime message, if it has one, still ends it
        // later.
        stickToObject(root, stick, networked);
    } else if (!m_dead && ((other && t->getDieAtObjectHit()) || t->getDieAfterColl() || t->getHasCollisionEffect())) {
        collisionEndsProjectile();
    }

    if (other) {
        if (other->m_template && other->m_template->getClassID() == CID_QZSoldierTemplate && !t->getNoFFSound())
            if (auto* soldier = dynamic_cast<qz::IProjectileHitReceiver*>(other))
                soldier->projectileHit(m_team);
        // A soldier hit returns false even when the code above has just ended the projectile.
        if (isSoldier(other))
            return false;
    }
    // Touching water while still alive also returns false, so the flight can go on.
    return !(otherMaterial == kWaterMaterial && !m_dead);
}

void Projectile::resetProjectile()
{
    m_startPosition = Vec3();
    m_firePosition = Vec3();
    // The positions above are cleared in any case, but an idle projectile has nothing else to
    // undo.
    if (!m_active)
        return;
    m_dead = true;
    leaveProjectileList();
    detachFromParent();
    const bool server = onServer();
    if (server)
        ++m_activationCount;
    // A cluster projectile keeps its update flag here, while the others lose it.
    if (isClusterProjectile()) {
        updateFlags(OF_DISABLED, 0);
    } else {
        if (!server)
            updateFlags(OF_DISABLED, 0);
        updateFlags(0, OF_HAS_UPDATE);
    }
    tellAIOfTimeout();
    // Only projectiles that are networked, or clusters with burning ground away from the server,
    // survive for later; the rest are destroyed and must not be touched afterwards.
    if (!m_networkable && !(isClusterProjectile() && getFlameGround() && !server)) {
        destroy();
        return;
    }
    if (objectManager)
        objectManager->removeAllMessagesTo(this);
    const ProjectileTemplate* t = projectileTemplate();
    if (t->getDamageType() == kScoutCameraDamageType && qz::game)
        qz::game->removeScoutCamera(this);
    if (m_effectChildId != -1) {
        for (IObject* child = m_firstChild; child; child = child->m_nextSibling) {
            if (child->getChildId() == m_effectChildId) {
                // The loop stops right after this, since the sibling link of a destroyed child
                // must not be read.
                child->destroy();
                break;
            }
        }
    }
    // From here on activate() accepts the projectile again.
    m_active = false;
    if (IArmor* armor = findArmor())
        armor->clearColObjectList();
    m_stuck = false;
    m_stuckToNetworkId = 0;
    if (t->getHasCollisionPhysics())
        updateFlags(OF_HAS_COLLISION, 0);
}

void Projectile::handleMessage(TemplateMessage message, IPlayer*)
{
    switch (static_cast<int>(message)) {
    case TM_PLAYER_ENTERED:
        if (projectileTemplate()->getIsVehicleTrap()) {
            detonate();
            handleExplosionDamage();
        }
        break;
    case TM_DESTROYED:
        detonate();
        handleExplosionDamage();
        break;
    case TM_RESET_PROJECTILE:
    case TM_RESET_AFTER_DETONATION:
        // The sibling is told first, because the reset detaches this projectile and may destroy
        // it, and the link would be lost. Each sibling passes the message on, up to the first that
        // is not a projectile.
        if (auto* sibling = dynamic_cast<Projectile*>(m_nextSibling))
            sibling->handleMessage(message, nullptr);
        resetProjectile();
        break;
    case TM_LIFETIME_OVER:
        detonate();
        break;
    case TM_EXPLOSION_DAMAGE:
        handleExplosionDamage();
        break;
    default:
        break;
    }
}

void Projectile::handleVisualUpdate(float dt, float)
{
    const float maxLength = projectileTemplate()->getTracerLength();
    if (maxLength <= 0.0f || !m_geometry || !m_physicsNode)
        return;
    auto* scaleable = static_cast<geom::IScaleable*>(m_geometry->queryInterface(geom::IID_IScaleable));
    if (!scaleable)
        return;
    const Vec3 back = getAbsolutePosition() - m_weaponPosition;
    const float distance = back.length();
    // Guards the division by the distance below.
    if (distance <= 0.0f)
        return;
    // Never longer than the way flown so far: a speed of 300 over 0.02 gives 6, but only 4 if the
    // projectile is 4 from the weapon.
    const float step = std::min(m_physicsNode->getPositionalSpeed().length() * dt, distance);
    m_tracerOffset = back * (m_tracerFactor * step / distance);
    // Keeps the tail from reaching behind the weapon. At a distance of 10 with a step of 6 and a
    // factor of 0.5, 7 is left, which a maximum length of 5 cuts to 5.
    scaleable->setScale(Vec3(1.0f, 1.0f, std::min(distance - step * m_tracerFactor, maxLength)));
    boundingRadiusWasUpdated();
    updateComponents();
}

void Projectile::updateComponents()
{
    Object::updateComponents();
    // Shifts the drawn geometry alone; the projectile's own position, used for hits and damage,
    // stays put. The base call comes first so that this placement is the last one.
    if (m_geometry && m_tracerOffset.lengthSquared() > 0.0f) {
        Mat4 placed = getAbsoluteTransformation();
        placed.setPosition(placed.getPosition() - m_tracerOffset);
        m_geometry->setTransformation(placed);
    }
}

} // namespace vorn::mox2::world
