// How the soldier meets the world: damage, healing and death poses,
// collisions (deadly material, obstacles, ladders, ground, carrier,
// landings after a throw), the player's messages, and the lag-compensated
// position a remote shooter saw.
#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "core/classes/KeptCast.h"
#include "core/math/FloatToInt.h"
#include "engine/BoneAnimation/AnimationStateMachine.h"
#include "engine/geometry/meshes/SkeletonCollisionMesh.h"
#include "engine/geometry/faces/GeometryIds.h"
#include "engine/world/faces/IObjectManager.h"
#include "engine/world/objects/ObjectServices.h"
#include "engine/world/physics/Physics.h"
#include "engine/world/module/WorldIds.h"
#include "engine/world/module/WorldPref.h"
#include "game/objects/items/IAnimatedBundle.h"
#include "game/objects/rounds/SonarObject.h"
#include "game/objects/services/DriverServices.h"
#include "game/objects/services/IGame.h"
#include "game/objects/services/QZPlayer.h"
#include "game/objects/soldier/QZSoldier.h"
#include "game/objects/soldier/QZSoldierTemplate.h"
#include "game/objects/templates/GameTemplateIds.h"
#include "game/objects/weapons/FireArms.h"
#include "game/objects/weapons/HandFireArms.h"

namespace vorn::mox2::world {

namespace {

// Positions are looked up as a count of ticks, so latency in seconds is multiplied by this rate.
// The lookup fits only if recordPositionHistory runs once per tick at the same rate.
constexpr float kSimulationRate = 30.0f;
// Length of the position ring. m_positionHistory must hold at least this many entries, since every
// index into it is wrapped by this value.
constexpr int kHistory = 16;

int defaultDeathDraw()
{
    return std::rand();
}

// One source of chance for all soldiers, not one per soldier; setDeathDraw swaps it.
QZSoldier::DeathDraw deathDraw = defaultDeathDraw;

// Yields null when there is no game or the game offers no server interface. Callers use that null
// as the test for whether they may deal damage or rewind positions.
qz::IGameServer* gameServer()
{
    return qz::game ? static_cast<qz::IGameServer*>(qz::game->queryInterface(qz::IID_IGameServer)) : nullptr;
}

// Matches the exact class id of the template and accepts a null object, so a hit without an object
// passes through as false.
bool hasClass(const IObject* object, std::uint32_t classId)
{
    return object && object->m_template && object->m_template->getClassID() == classId;
}

// Other objects are remembered by id and looked up on each use, so one that has left the registry
// turns into null instead of a stale pointer. Id 0 means none.
IObject* registeredObject(std::uint32_t id)
{
    if (id == 0 || !objectManager)
        return nullptr;
    const ObjectIdMap& all = objectManager->getAllRegisteredObjects();
    const auto it = all.find(id);
    return it == all.end() ? nullptr : it->second;
}

IArmor* armorOf(IObject* object)
{
    return object ? static_cast<IArmor*>(object->queryComponent(IID_IArmor, IID_IArmor)) : nullptr;
}

bool movingNode(IObject* object)
{
    return object && object->m_physicsNode && object->m_physicsNode->getIsMobile();
}

// Climbs to the topmost parent. An object without a parent is its own root, and null stays null.
IObject* rootOf(IObject* object)
{
    while (object && object->m_parent)
        object = object->m_parent;
    return object;
}

} // namespace

// Passing null puts the default draw back, so deathDraw can be called without a check.
void QZSoldier::setDeathDraw(DeathDraw draw)
{
    deathDraw = draw ? draw : defaultDeathDraw;
}

IObject* QZSoldier::getCarrier() const
{
    return registeredObject(m_carrierId);
}

IObject* QZSoldier::getExitedVehicle() const
{
    return registeredObject(m_exitedVehicleId);
}

IObject* QZSoldier::getLadder() const
{
    return registeredObject(m_ladderId);
}

// Instance 0 is the lower body and 1 the upper body. Any other index gives -1, which can't be
// mistaken for a real state because callers test for values of at least 0.
int QZSoldier::getCurrentState(int instance) const
{
    if (instance < 0 || instance > 1)
        return -1;
    return m_animationInstances[instance].getCurrentState();
}

void QZSoldier::setCurrentState(int instance, int state)
{
    if (instance < 0 || instance > 1)
        return;
    networkForceAnimationState(instance, state);
}

int QZSoldier::getActiveStateCount() const
{
    const anim::AnimationStateMachine* m = anim::AnimationStateMachine::getActiveAnimationStateMachine();
    return m ? m->getNumberOfStates() : 0;
}

// The result is a reference, so the fallback is a static matrix that outlives the call. Only the
// first camera counts; if it no longer resolves to an object, the identity is returned as well.
const Mat4& QZSoldier::getCameraTransformation() const
{
    static Mat4 identity;
    if (m_cameras.empty())
        return identity;
    if (auto* camera = mox2::keptCast<IObject>(m_cameras.front()))
        return camera->getRelativeTransformation();
    return identity;
}

// Runs the base damage first, then picks a death or hit pose from the armor's state, the bone that
// was struck, the side of the hit and the current pose. The lower body is set on the spot, while
// the upper body state is kept in a local and applied at the end, after the held item has been
// cycled.
void QZSoldier::handleDamage(float amount)
{
    // A dead soldier takes no further damage here, so a death pose isn't restarted by later hits.
    if (m_isDead)
        return;
    SimpleObject::handleDamage(amount);
    IArmor* armor = armorOf(this);
    const QZSoldierTemplate* t = soldierTemplate();
    int upper = -1;
    if (armor) {
        if (amount <= 0.0f)
            return;
        // Where the hit came from: the bone the collision skeleton saw.
        bool fromBehind = false;
        int bone = -1;
        if (auto* mesh = static_cast<geom::ISkeletonCollisionMesh*>(m_skeletonCollisionMesh)) {
            Vec3 direction = mesh->getLatestCollision(bone);
            if (bone >= 0) {
                const float length = direction.length();
                // A direction too short to normalise becomes the zero vector. Its dot product is
                // then 0, which counts as a hit from the front and avoids a division by almost
                // nothing.
                direction = length < 1.1920929e-7f ? Vec3() : Vec3(direction.x / length, direction.y / length, direction.z / length);
                const Mat4& m = getAbsoluteTransformation();
                const Vec3 forward(m(2, 0), m(2, 1), m(2, 2));
                // The third matrix row is the facing direction. A hit travelling the same way as
                // the soldier faces has a positive dot product and so came from behind: facing
                // (0,0,1) and direction (0,0,1) give 1.
                fromBehind = direction.dot(forward) > 0.0f;
            }
        }
        if (getLadder())
            stopClimbing();
        const int pose = getPose();
        using S = QZSoldierTemplate;
        // A lower state that the template doesn't have is negative and leaves the legs as they
        // are. A missing upper state is caught by the same test at the end of the method.
        auto pair = [&](S::NamedState lower, S::NamedState up) {
            const int l = t->namedState(lower);
            if (l >= 0)
                setAnimationState(0, l);
            upper = t->namedState(up);
        };
        if (armor->isDestroyed()) {
            triggerCameraShake(3, 0.0f, 0.0f);
            if (m_activeItemIndex != -1)
                disableItem(m_activeItemIndex);
            m_isDead = true;
            unregisterPortals();
            const int lower = m_animationInstances[0].getCurrentState();
            // A death while attached to a parent has one upper body state of its own and returns
            // at once, leaving the legs, the held item and the recovery time alone.
            if (m_parent) {
                setAnimationState(1, "Ub_DieInVehicle", true);
                return;
            }
            // The order of the cases matters: parachute, water and free fall are settled before
            // the standing, crouching and lying poses, which would otherwise be chosen for a
            // soldier in the air or in water.
            if (isParachuting()) {
                pair(S::LbParachuteDie, S::UbParachuteDie);
            } else if (isSwimming()) {
                pair(S::LbDieSwim, S::UbDieSwim);
            } else if (lower >= 0 && lower == t->namedState(S::LbParachuteFall)) {
                setIsParachuting(false);
                forceStates("Lb_DieHitGround", "Ub_DieHitGround");
            } else if (pose == 0) {
                // A head hit wins before any draw is made. Otherwise the two lowest bits decide,
                // so a draw of 4 or 8 gives the slow death and 5, 6 or 7 go on to the back or
                // chest pose, about one in four with an even source.
                if (bone >= 0 && bone == t->headBone())
                    pair(S::LbDieHead, S::UbDieHead);
                else if ((deathDraw() & 3) == 0)
                    pair(S::LbDieSlow, S::UbDieSlow);
                else if (fromBehind)
                    pair(S::LbDieBackStand, S::UbDieBackStand);
                else
                    pair(S::LbDieChestStand, S::UbDieChestStand);
            } else if (pose == 1) {
                if (fromBehind)
                    pair(S::LbDieBackCrouch, S::UbDieBackCrouch);
                else
                    pair(S::LbDieChestCrouch, S::UbDieChestCrouch);
            } else {
                pair(S::LbDieLie, S::UbDieLie);
            }
        } else {
            triggerCameraShake(2, 0.0f, 0.0f);
            const int lower = m_animationInstances[0].getCurrentState();
            // A living soldier who is being thrown keeps the throw animation. Returning here also
            // skips the item cycling and the new recovery time.
            if (lower >= 0 &&
                (lower == t->namedState(S::LbExplosionForward) || lower == t->namedState(S::LbExplosionBackward)))
                return;
            if (pose == 0)
                upper = t->namedState(fromBehind ? S::UbHitBackStand : S::UbHitChestStand);
            else if (pose == 1)
                upper = t->namedState(fromBehind ? S::UbHitBackCrouch : S::UbHitChestCrouch);
            else
                upper = t->namedState(S::UbHitLie);
        }
    }
    if (IObject* item = getActiveItem())
        if (auto* face = static_cast<IItemObject*>(item->queryInterface(IID_IItemObject))) {
            face->disable();
            face->enable();
            if (auto* arms = mox2::keptCast<FireArms>(item))
                arms->resyncOutOfAmmo();
        }
    if (upper >= 0)
        setAnimationState(1, upper);
    // While this time is above zero, handleMessage doesn't treat the soldier as steady and holds
    // back fire.
    m_hitRecoveryTime = t->hitRecoveryTime;
}

// Called per contact, possibly several times between two calls of clearGroundContacts. Early
// returns keep deadly material, obstacles, the vehicle just left and projectiles from counting as
// ground or carrier.
bool QZSoldier::handleCollision(IObject* other, const Vec3& velocity, const Vec3& normal, const Vec3& point,
                                int material, int otherMaterial)
{
    qz::IGameServer* server = gameServer();
    if (otherMaterial == 99) {
        if (server)
            server->giveDamage(this, 1.0e10f, -1, -1, -1, Vec3(), -1, false, true);
        return true;
    }
    if (hasClass(other, CID_ObstacleTemplate)) {
        m_touchedObstacle = true;
        other->handleMessage(TM_TOUCHED, nullptr);
        IArmor* armor = armorOf(this);
        // The obstacle is noted in the armor's list before damage is given, so further contacts
        // with it cost nothing while it stays listed.
        if (server && armor && !armor->isInColList(other)) {
            armor->addColObject(other);
            const auto* obstacle = mox2::keptCast<const ObstacleTemplate>(other->m_template);
            server->giveDamage(this, obstacle ? obstacle->getDamage() : 0.0f, -1, -1, -1, getAbsolutePosition(), -1,
                               false, true);
        }
        return false;
    }
    // Right after getting out, the soldier still overlaps the vehicle. The contact is accepted but
    // has no effect on ladder, ground or carrier until message 23 clears the id.
    if (other && m_exitedVehicleId != 0 && other->m_id == m_exitedVehicleId)
        return true;
    // Materials 192 to 195 mark ladders. The first ladder touched is kept, and another can't
    // replace it until the id is back at 0.
    if (m_ladderId == 0 && otherMaterial >= 192 && otherMaterial <= 195 && other) {
        m_ladderId = other->m_id;
        m_ladderMaterial = otherMaterial;
    }
    // Under a parachute the base class is given zero velocity, so the speed of the descent doesn't
    // enter its handling of the impact.
    const bool result =
        Bundle::handleCollision(other, isParachuting() ? Vec3() : velocity, normal, point, material, otherMaterial);
    if (hasClass(other, CID_ProjectileTemplate) || hasClass(other, CID_ClusterProjectileTemplate))
        return false;

    // The most upward-facing contact of the frame is the ground.
    if (m_groundContacts == 0) {
        m_groundNormal = normal;
        m_rememberedNormal = normal;
        m_groundIsTerrain = other == nullptr;
    } else if (normal.y > m_rememberedNormal.y) {
        m_groundNormal = normal;
        m_rememberedNormal = normal;
        m_groundIsTerrain = other == nullptr;
    } else {
        m_rememberedNormal = Vec3(2.0f * m_rememberedNormal.x - normal.x, 2.0f * m_rememberedNormal.y - normal.y,
                                  2.0f * m_rememberedNormal.z - normal.z);
    }
    ++m_groundContacts;
    // Tests the stored ground normal rather than the current one, so touching a wall after the
    // floor doesn't take the soldier off the ground. For a unit normal, 0.1 allows slopes up to
    // roughly 84 degrees.
    if (m_groundNormal.y > 0.1f)
        m_stateBits |= SB_ON_GROUND;

    if (m_carrierHoldOff > 0.0f) {
        m_carrierId = m_id;
    } else {
        // The carrier is worked out afresh on each contact that gets this far, so the last one
        // decides.
        m_carrierId = 0;
        IObject* candidate = nullptr;
        if (normal.y > 0.1f && other) {
            if (movingNode(other))
                candidate = other;
            else if (IObject* root = rootOf(other); movingNode(root))
                candidate = root;
            // The limit is on the squared speed: 0.1 means about 0.32 units. Something slower
            // isn't a carrier, and the ladder below may still supply one.
            if (candidate && candidate->m_physicsNode->getPositionalSpeed().lengthSquared() < 0.1f)
                candidate = nullptr;
        }
        if (!candidate && !isNotClimbing())
            if (IObject* ladderRoot = rootOf(getLadder()); movingNode(ladderRoot))
                candidate = ladderRoot;
        if (candidate)
            m_carrierId = candidate->m_id;
    }

    const QZSoldierTemplate* t = soldierTemplate();
    const int lower = m_animationInstances[0].getCurrentState();
    const bool forward = lower >= 0 && lower == t->namedState(QZSoldierTemplate::LbExplosionForward);
    const bool backward = lower >= 0 && lower == t->namedState(QZSoldierTemplate::LbExplosionBackward);
    // A thrown soldier comes out of the throw on contact. A dead one needs a floor-like normal
    // above 0.3 to land or a nearly vertical surface to bounce; in between, the throw animation
    // goes on. A living one recovers on any contact.
    if (forward || backward) {
        if (m_isDead) {
            if (normal.y > 0.3f) {
                forward ? forceStates("Lb_ExplosionLandFront", "Ub_ExplosionLandFront")
                        : forceStates("Lb_ExplosionLandBack", "Ub_ExplosionLandBack");
            } else if (std::fabs(normal.y) < 0.1f) {
                const Mat4& m = getAbsoluteTransformation();
                // A surface normal opposing the facing direction means the soldier meets the wall
                // face first, so only a forward throw bounces there. A backward throw bounces when
                // the normal points along the facing direction.
                const float d = Vec3(m(2, 0), m(2, 1), m(2, 2)).dot(normal);
                if (!(d > 0.0f) && forward)
                    forceStates("Lb_ExplosionBounceFront", "Ub_ExplosionBounceFront");
                else if (d > 0.0f && backward)
                    forceStates("Lb_ExplosionBounceBack", "Ub_ExplosionBounceBack");
            }
        } else if (m_occupant && m_occupant->getIsAIPlayer()) {
            forward ? forceStates("Lb_ExplosionLandFrontSurvive", "Ub_ExplosionLandFrontSurvive")
                    : forceStates("Lb_ExplosionLandBackSurvive", "Ub_ExplosionLandBackSurvive");
        } else {
            forceStates("Lb_Stand", "Ub_StandAim");
        }
    }
    return result;
}

// Starts a new round of contacts: with the count at 0, the next contact becomes the ground
// whatever its normal.
void QZSoldier::clearGroundContacts()
{
    m_groundContacts = 0;
    m_stateBits = withoutStateBits(m_stateBits, SB_ON_GROUND);
}

// Sorts messages in stages: 21 and 22 reach the base class even for a dead soldier, then the dead
// and those with hidden weapons are turned away, and the rest act on the active item. Numbers
// without a case end up in the base class.
void QZSoldier::handleMessage(TemplateMessage message, IPlayer* player)
{
    if (!player && m_isOccupied)
        player = m_occupant;
    const int kind = static_cast<int>(message);
    if (kind == 21 || kind == 22) {
        Bundle::handleMessage(message, player);
        return;
    }
    if (m_isDead || hideWeapons())
        return;
    // Any message that gets this far breaks off a heal or repair in progress; -1 marks none.
    m_healProgress = -1.0f;
    m_repairProgress = -1.0f;
    const auto* seat = m_parent ? static_cast<const ISeatObject*>(m_parent->queryInterface(IID_ISeatObject)) : nullptr;
    // Attached to a parent, weapons work only if that parent is a seat whose flags show them. A
    // parent without a seat interface therefore blocks them.
    const bool mayUseWeapons = !m_parent || (seat && (seat->getSeatFlags() & c_SeatShowWeapons));
    IObject* item = getActiveItem();
    const bool destroyed = item && (item->m_flags & OF_DISABLED);
    const bool steady = m_hitRecoveryTime <= 0.0f;
    auto* arms = mox2::keptCast<FireArms>(item);

    switch (kind) {
    case 6: {
        if (mayUseWeapons) {
            if (destroyed)
                return;
            if (arms && arms->fireArmsTemplate()->detonateAltWeapon && arms->getAlternativeWeaponIndex() != -1) {
                auto* remote = mox2::keptCast<FireArms>(getItem(arms->getAlternativeWeaponIndex()));
                if (remote && arms->isReadyToUseFire()) {
                    // The live projectiles are counted before they are detonated, so the
                    // statistics get the number that was out at that moment.
                    if (const int live = remote->getNumAliveProjectiles(); live > 0 && player)
                        if (matchmaking::PlayerStats* stats = qz::recordedPlayerStats(player->getId()))
                            stats->detonatedExplosives(remote->m_template, live);
                    remote->detonateProjectiles();
                }
            } else if (auto* hand = mox2::keptCast<HandFireArms>(item); hand && steady) {
                const HandFireArmsTemplate* t = hand->handTemplate();
                const bool loaded = hand->getAmmoInActiveMag() > clampedInt<int>(t->reloadTime);
                // When the pack can't be used, the message stops here and the item never sees the
                // trigger.
                if (t->healFactor != 0.0f && loaded && !useMedPack())
                    return;
                if (t->repairFactor != 0.0f && loaded && !useRepairPack())
                    return;
            }
            if (steady && item)
                item->handleMessage(message, player);
        }
        // Only for the local first-person view: pulling the trigger on an empty magazine, with no
        // eject or reload running, plays the item's own animation. A template named Rifle would
        // give WeaponOutOfAmmoRifle.
        if (m_firstPerson && arms && !arms->alternativeWeapon() && arms->getTimeToEjectClipFinished() <= 0.0f &&
            arms->getTimeToReloadFinished() <= 0.0f && arms->fireArmsTemplate()->magSize > 0 &&
            arms->getAmmoInActiveMag() == 0)
            if (auto* bundle = static_cast<IAnimatedBundle*>(item->queryInterface(IID_IAnimatedBundle)))
                bundle->setAnimationState("WeaponOutOfAmmo" + item->m_template->getName());
        return;
    }
    case 7:
    case 24: {
        if (!mayUseWeapons || destroyed)
            return;
        auto* face = item ? static_cast<IItemObject*>(item->queryInterface(IID_IItemObject)) : nullptr;
        // Switches to the alternative weapon if the item is ready and has one; otherwise the item
        // handles the message itself.
        if (face && face->isReadyToUse() && arms && arms->getAlternativeWeaponIndex() != -1)
            enableItem(arms->getAlternativeWeaponIndex());
        else if (steady && item)
            item->handleMessage(message, player);
        return;
    }
    case 8:
    case 9:
        if (!item || destroyed)
            return;
        // The item has to get the message first, because startedEjecting and startedReloading are
        // asked afterwards whether it really began.
        item->handleMessage(message, player);
        if (kind == 8 && m_firstPerson && arms && arms->startedEjecting())
            setAnimationState(1, getPose() == 2 ? "Ub_LieEjectClip" : "Ub_StandEjectClip", true);
        if (kind == 9 && arms && arms->startedReloading()) {
            triggerReloadAnimation("");
            m_recoilPitchOffset = 0.0f;
            m_recoilYawOffset = 0.0f;
        }
        return;
    case 18:
        // The parachute opens only from the falling state. The test for at least 0 stops a missing
        // state on both sides, -1 against -1, from passing as a match.
        if (m_animationInstances[0].getCurrentState() >= 0 &&
            m_animationInstances[0].getCurrentState() ==
                soldierTemplate()->namedState(QZSoldierTemplate::LbParachuteFall))
            setIsParachuting(true);
        return;
    case 23:
        m_exitedVehicleId = 0;
        return;
    default:
        break;
    }
    // Message 10 selects item 1 and message 17 selects item 8. During firing the message is
    // swallowed, not kept for later.
    if (kind >= 10 && kind <= 17) {
        if (isNotFiring())
            enableItem(kind - 9);
        return;
    }
    Bundle::handleMessage(message, player);
}

// The index names the next slot to write, which is also the oldest sample once the ring is full.
// The newest sample is one slot behind it.
void QZSoldier::recordPositionHistory()
{
    m_positionHistory[m_positionHistoryIndex] = getAbsolutePosition();
    m_positionHistoryIndex = (m_positionHistoryIndex + 1) % kHistory;
}

// Turns latency plus ping into ticks, then blends the two samples around that moment. With latency
// 0.05 and a ping of 100 ms, t is 0.15 * 30 = 4.5, so the result lies halfway between the samples
// 4 and 5 ticks behind the newest. Ping adds at most 0.2 seconds, or 6 ticks.
Vec3 QZSoldier::getLatencyPosition(IPlayer* player)
{
    const float latency = QZSoldierTemplate::latency;
    // A latency setting of 0 switches the rewind off altogether, whatever the ping. Attached
    // soldiers and shooters who aren't remote also get the present position.
    if (m_parent || !gameServer() || !player || !player->getIsRemote() || latency == 0.0f)
        return getAbsolutePosition();
    const qz::QZPlayer* record = qz::getQZPlayer(player);
    const float ping = record ? static_cast<float>(record->getPing()) : 0.0f;
    // A negative latency or ping would read before the history.
    float t = (latency + std::min(ping / 1000.0f, 0.2f)) * kSimulationRate;
    if (!(t >= 0.0f))
        t = 0.0f;
    // Cut at 14 ticks before the whole part becomes an int: a huge setting
    // would overflow it. Past 2^24 a float has no fraction left; an infinite
    // one keeps none either.
    const float whole = std::floor(t);
    // With n at 14 the older of the two samples is 15 behind the newest, the last one the ring of
    // 16 holds. One more would wrap round to the newest.
    const int n = whole < 14.0f ? static_cast<int>(whole) : 14;
    const float f = std::isfinite(t) ? t - whole : 0.0f;
    // With the index at 3 and n at 4 this gives -2, wrapped to slot 14, with slot 13 as the older
    // neighbour. The lowest possible value is -15, so adding the length once is enough.
    int e = m_positionHistoryIndex - 1 - n;
    if (e < 0)
        e += kHistory;
    const int previous = e == 0 ? kHistory - 1 : e - 1;
    const Vec3& a = m_positionHistory[previous];
    const Vec3& b = m_positionHistory[e];
    // The fraction counts back in time while the blend runs from older to newer, hence the
    // reversal: f of 0 yields exactly the newer sample b.
    const float w = 1.0f - f;
    return Vec3(a.x + w * (b.x - a.x), a.y + w * (b.y - a.y), a.z + w * (b.z - a.z));
}

void QZSoldier::projectileHit(int team)
{
    if (!m_occupant)
        return;
    const IPlayerRecord* record = playerRecord(m_occupant);
    if (!record || record->getTeam() != team)
        return;
    // Hits within 3 seconds of the stored time don't move it. With 10.0 stored, a hit at 12.0
    // changes nothing and one at 13.5 stores 13.5.
    if (WorldPref::mWorldTime - m_lastOwnTeamHitTime > 3.0)
        m_lastOwnTeamHitTime = WorldPref::mWorldTime;
}

// Remembers the vehicle so that handleCollision can ignore it, and posts message 23 to end that
// later. A null vehicle clears the id at once, though the message is posted all the same.
void QZSoldier::setExitedFromVehicle(IObject* vehicle)
{
    m_exitedVehicleId = vehicle ? vehicle->m_id : 0;
    if (objectManager)
        objectManager->postMessage(this, static_cast<TemplateMessage>(23), 2.0f);
    triggerCameraShake(-1, 0.0f, 0.0f);
}

} // namespace vorn::mox2::world
