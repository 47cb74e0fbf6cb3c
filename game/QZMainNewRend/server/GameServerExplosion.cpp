// Blasts and pick-ups on the server: who a blast reaches, the damage after
// distance, cover and material, the push it gives, the cover test of
// soldiers by sample rays, the search for the nearest object near a point,
// and the announcements of flags and kits picked up or dropped. Blast
// damage is queued for the playing state, never applied inside the walk.

#include <algorithm>
#include <cmath>

#include "engine/geometry/faces/GeometryIds.h"
#include "engine/geometry/module/GeometryModule.h"
#include "engine/geometry/faces/IGeometry.h"
#include "engine/geometry/faces/ITerrain.h"
#include "engine/world/faces/IMaterialManager.h"
#include "engine/world/faces/IObjectManager.h"
#include "engine/world/faces/IPlayerControlObject.h"
#include "engine/world/faces/IObjectTemplate.h"
#include "engine/world/faces/IPlayerManager.h"
#include "engine/world/objects/ObjectPredicator.h"
#include "engine/world/objects/ObjectServices.h"
#include "engine/world/objects/SimpleObject.h"
#include "engine/world/physics/Physics.h"
#include "engine/world/objects/WorldUtils.h"
#include "game/QZMainNewRend/server/EventLogger.h"
#include "game/QZMainNewRend/server/GameServer.h"
#include "game/QZMainNewRend/server/GameServerRounds.h"
#include "game/objects/services/QZPlayer.h"
#include "game/objects/soldier/SoldierStates.h"
#include "net/events/PlayerEvents.h"
#include "net/replication/Networkable.h"

namespace vorn::qz {

using mox2::Vec3;
using mox2::world::IArmor;
using mox2::world::IObject;
using mox2::world::IPlayerControlObject;

namespace {

constexpr float kEpsilon = 1.1920929e-7f;
// Stands in for 1 / radius when the radius is below kEpsilon, so that a zero radius does not
// divide by zero.
constexpr float kHugeInverseRadius = 8.3076745e+34f;
// Compared with squared distances, so it puts the limit at about 316 units (316 * 316 = 99856).
constexpr float kSearchLimitSquared = 100000.0f;
constexpr float kSoldierPushCap = 700.0f;

// The material a blast is weighed against: a simple object's own (its
// armour carries none of its template's); anything else keeps it on its
// armour.
int blastMaterialOf(IObject* object, IArmor* armor)
{
    // The cast has to come first: for a simple object the armour's answer would not be the
    // object's own material.
    if (auto* simple = dynamic_cast<mox2::world::SimpleObject*>(object))
        return simple->m_material;
    return armor->getMaterial();
}

// Objects that take part in collisions, except soldiers and the tree of the
// blast's source.
class ExplosionPredicator : public mox2::world::ObjectPredicator {
public:
    // ignoredRoot must itself be a root, because predicate compares it with the root parent of
    // each candidate. Null means that no tree is left out.
    ExplosionPredicator(std::uint32_t flags, IObject* ignoredRoot) : m_flags(flags), m_ignoredRoot(ignoredRoot) {}
    bool predicate(IObject* object) override
    {
        if (!object || (m_ignoredRoot && mox2::world::getRootParent(object) == m_ignoredRoot))
            return false;
        if (rounds::isSoldier(object))
            return false;
        // Every bit of the mask must be set on the object; sharing just one of several is not
        // enough.
        return (object->m_flags & m_flags) == m_flags;
    }
    unsigned int getFlags() const override { return m_flags; }
    bool performCulling(IObject*) override { return true; }

private:
    std::uint32_t m_flags;
    IObject* m_ignoredRoot;
};

// One NaN or infinite component is enough to fail the whole vector.
bool finite(const Vec3& v)
{
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}

// Sample offsets of the cover test in world axes, x-major.
constexpr float kSampleX[3] = {0.0f, -0.2f, 0.2f};
constexpr float kSampleY[3] = {-0.1f, -0.3f, -0.7f};
constexpr float kLyingX[3] = {0.0f, -0.5f, 0.5f};

} // namespace

// Gives 0 for a null object or one without a template, so callers can compare the result with a
// class id without testing the pointer first.
std::uint32_t templateClassOf(const IObject* object)
{
    return object && object->m_template ? object->m_template->getClassID() : 0;
}

// True means that the way is clear, not that the soldier was struck: a ray that meets nothing at
// all also counts. vector is the whole stretch from the blast to the sample point, so its length
// matters and it must not be normalized.
bool checkIfRayHitsSoldier(const Vec3& from, const Vec3& vector, IObject* soldier, IObject* source)
{
    if (mox2::world::objectManager) {
        // Soldiers are refused by the predicator, so one soldier gives no cover to another. The
        // source is raised to its root here, which keeps a blast from being blocked by any part of
        // the object that caused it.
        ExplosionPredicator predicator(0x100, source ? mox2::world::getRootParent(source) : nullptr);
        IObject* hit = nullptr;
        Vec3 point, normal;
        int material = 0;
        if (mox2::world::objectManager->intersectLine(hit, point, normal, material, from, vector, &predicator, true,
                                                      true) &&
            hit && hit != soldier)
            return false;
    }
    auto* collider = mox2::geom::terrainBase ? static_cast<mox2::geom::IVectorCollider*>(
                                                   mox2::geom::terrainBase->queryInterface(mox2::geom::IID_IVectorCollider))
                                             : nullptr;
    // With no terrain collider to ask, the object test above has the last word and the ray counts
    // as clear.
    if (!collider)
        return true;
    mox2::Mat4 frame;
    frame.setIdentity();
    frame.setPosition(from);
    const bool upward = vector.y >= 0.0f;
    const Vec3 start = upward ? from : from - vector;
    const Vec3 direction = upward ? vector : -vector;
    Vec3 normal, point;
    float normalDot = 0.0f, endDistance = 0.0f, hitDistance = 0.0f;
    return !collider->getDistanceToGeometry(false, frame, start, direction, normal, point, normalDot, endDistance,
                                            hitDistance, nullptr);
}

// Returns the share of sample rays that reach the soldier, used as a factor on both damage and
// push. The divisor depends on the pose: with 6 of 9 rays clear, a crouching soldier gets 6 / 9 =
// 0.67 and a standing one 6 / 18 = 0.33, so a standing soldier gets at most 0.5.
float GameServer::checkForHitOnSoldier(const Vec3& position, float, IObject* soldier, IObject* source)
{
    if (!soldier)
        return 0.0f;
    // A soldier that offers no rules face counts as standing.
    auto* rules = dynamic_cast<ISoldierRules*>(soldier);
    const int pose = rules ? rules->getPose() : mox2::world::POSE_STANDING;
    const Vec3 base = soldier->getAbsolutePosition();
    auto hits = [&](const Vec3& offset) {
        const Vec3 point = base + offset;
        return checkIfRayHitsSoldier(position, point - position, soldier, source) ? 1 : 0;
    };
    int count = 0;
    if (pose == mox2::world::POSE_LYING) {
        // Lying uses three points in a row along x, all 0.7 below the soldier's position; one
        // clear ray gives 1 / 3.
        for (float x : kLyingX)
            count += hits(Vec3(x, -0.7f, 0.0f));
        return static_cast<float>(count) / 3.0f;
    }
    // In any other pose the result is 0, which the caller takes as full cover: no damage and no
    // push.
    if (pose != mox2::world::POSE_STANDING && pose != mox2::world::POSE_CROUCHING)
        return 0.0f;
    for (float x : kSampleX)
        for (float y : kSampleY)
            count += hits(Vec3(x, y, 0.0f));
    return static_cast<float>(count) / (pose == mox2::world::POSE_CROUCHING ? 9.0f : 18.0f);
}

void GameServer::handleExplosion(const Vec3& position, float radius, int material, float damage, int attackerId,
                                 IArmor* skip, int team, int weapon, float force, IObject* source, float verticalScale,
                                 bool, bool alreadyIndicated)
{
    // A NaN or infinite radius or position would spread into every distance and impulse below, so
    // such a blast is dropped whole.
    if (!mox2::world::objectManager || !std::isfinite(radius) || !finite(position))
        return;
    // Reused between blasts: a blast never starts another inside this walk.
    static mox2::world::ObjectVector found;
    // The vector is static and still holds the objects of the previous blast.
    found.clear();
    mox2::world::ObjectFlagPredicator roots(0x400000);
    mox2::world::objectManager->getObjectsFromGrid(position, radius, found, &roots);
    const float inverseRadius = radius < kEpsilon ? kHugeInverseRadius : 1.0f / radius;

    // Gathered with |= and not with a short-circuiting ||, because the call does the damage and
    // must run for later objects even after an enemy was found.
    bool hitEnemy = false;
    for (IObject* object : found) {
        if (rounds::findArmor(object))
            hitEnemy |= handleExplosionOnObject(object, position, inverseRadius, radius, material, damage, attackerId,
                                                skip, team, weapon, force, source, verticalScale);
        // Seats are walked even when the object itself has no armour, so occupants can be hurt in
        // something that cannot be.
        auto* pco = static_cast<IPlayerControlObject*>(object->queryInterface(mox2::world::IID_IPlayerControlObject));
        if (!pco)
            continue;
        for (const auto& [seatPosition, seat] : pco->getPcos()) {
            IObject* occupant = seat ? seat->getOccupingObject() : nullptr;
            if (occupant && !(occupant->m_flags & 0x1) && rounds::findArmor(occupant))
                hitEnemy |= handleExplosionOnObject(occupant, position, inverseRadius, radius, material, damage,
                                                    attackerId, skip, team, weapon, force, source, verticalScale);
        }
    }
    // The attacker is credited once per blast, however many enemies it reached, and not at all if
    // the caller says the hit was already indicated.
    if (hitEnemy && !alreadyIndicated && weapon > 0 && mox2::world::playerManager)
        if (QZPlayer* attacker = getQZPlayer(mox2::world::playerManager->getPlayerFromId(attackerId)))
            attacker->addBulletsGivingDamage(weapon);
}

// Works out push and damage for one object. The result tells whether the object is controlled by
// another team than the blast's; it does not depend on damage being left after calcDamage. Objects
// that are covered, skipped, without armour or out of range give false.
bool GameServer::handleExplosionOnObject(IObject* object, const Vec3& blastPosition, float inverseRadius, float radius,
                                         int material, float damage, int attackerId, IArmor* skip, int team, int weapon,
                                         float force, IObject* source, float verticalScale)
{
    const bool soldier = rounds::isSoldier(object);
    float cover = 1.0f;
    if (soldier) {
        cover = checkForHitOnSoldier(blastPosition, radius, object, source);
        if (cover == 0.0f)
            return false;
    }
    IArmor* armor = rounds::findArmor(object);
    if (!armor || armor == skip)
        return false;
    // Without a material table there is no modifier to give.
    const float damageMod =
        mox2::world::materialManager
            ? mox2::world::materialManager->getDamageMod(static_cast<std::uint32_t>(material),
                                                         static_cast<std::uint32_t>(blastMaterialOf(object, armor)))
            : 1.0f;
    const Vec3 objectPosition = object->getAbsolutePosition();
    Vec3 offset = objectPosition - blastPosition;
    // Changes how much height counts: with a scale of 2, an object 3 units above the blast is
    // treated as 6 away. The scaled offset also feeds the push direction below.
    offset.y *= verticalScale;
    const float distance = offset.length();
    // Written as a negation so that a NaN distance is turned away too. Passing it also proves
    // radius > 0, which the division for share relies on.
    if (!(distance < radius))
        return false;
    // Linear, from 1 at the centre to 0 at the edge. Radius 10 and distance 4 give 0.6; with
    // damage 100, a material factor of 0.5 and cover 1 / 3 the blast damage is 10.
    const float fallOff = std::clamp((radius - distance) * inverseRadius, 0.0f, 1.0f);
    float blastDamage = fallOff * damage * damageMod * cover;

    // A working copy: the push may pull it in to the object's bounds, and the damage record then
    // stores the moved point.
    Vec3 position = blastPosition;
    IPlayerControlObject* controlled = rounds::findControlObject(object);
    mox2::world::IPhysicsNode* node = object->m_physicsNode;
    // Only an object without a parent and with a physics node is pushed; anything attached to
    // another object goes straight to the damage.
    if (!object->m_parent && node) {
        // Fall-off is not part of this: inside the radius the push does not weaken with distance,
        // while a larger radius spreads the same force thinner. Force 1000 over radius 10 gives
        // 100 before the armour's factor and cover.
        float strength = armor->getExplosionForceMod() * force * inverseRadius * cover;
        if (soldier && node->getUnderWater() != 0.0f)
            strength *= 0.1f;
        // The cap comes after the water reduction, so a strong blast under water can still reach
        // it.
        strength = std::min(strength, armor->getExplosionForceMax());
        const float share = distance / radius;
        const bool nearSoldier = soldier && share <= m_expRadiusCutOnSoldier;
        Vec3 direction;
        // Closer than this the offset has no usable direction, and normalizing it could divide by
        // zero.
        if (distance >= 0.001f) {
            const mox2::Mat4& frame = object->getAbsoluteTransformation();
            const Vec3 right = frame.getRow(0), up = frame.getRow(1), forward = frame.getRow(2);
            const float onRight = offset.dot(right), onUp = offset.dot(up), onForward = offset.dot(forward);
            Vec3 axis = right;
            float along = onRight;
            // Picks the object's own axis along which the offset is longest. Parts of 3 right, -5
            // up and 1 forward choose up, and the negative sign then flips it to point away from
            // the blast. A tie between right and forward stays with right.
            if (std::fabs(onUp) > std::fabs(onRight) && std::fabs(onUp) > std::fabs(onForward)) {
                axis = up;
                along = onUp;
            } else if (std::fabs(onRight) < std::fabs(onForward)) {
                axis = forward;
                along = onForward;
            }
            if (along < 0.0f)
                axis = -axis;
            axis.normalize();
            Vec3 away = offset;
            away.normalize();
            if (soldier) {
                // Near the blast the vertical part is replaced, so the soldier is lifted even when
                // the blast is above him: a share of 0.25 gives 0.75. Beyond the cut the strength
                // becomes 0, leaving damage without a push.
                if (nearSoldier)
                    away.y = 1.0f - share;
                else
                    strength = 0.0f;
            }
            direction = away + axis;
        } else {
            // Straight up is the fallback; with terrain present, the ground normal under the blast
            // is asked for instead.
            direction = Vec3(0.0f, 1.0f, 0.0f);
            if (mox2::geom::terrainBase)
                mox2::geom::terrainBase->getHeightAndNormal(position.x, position.z, direction);
        }
        direction.normalize();
        if (nearSoldier) {
            const float up = m_expUpForceModifierOnSoldier;
            // Applied after normalizing, so it changes the length as well as the angle: a modifier
            // of 2 doubles the sideways parts and multiplies the vertical one by 4.
            direction.x *= up;
            direction.z *= up;
            direction.y *= up * up;
        }
        Vec3 impulse = direction * strength;
        // Only the vertical part is limited; the sideways push keeps its size.
        if (nearSoldier && impulse.y >= kSoldierPushCap)
            impulse.y = kSoldierPushCap;
        node->setIsAwake();
        const Vec3 reach = position - objectPosition;
        const float reachLength = reach.length();
        const float bound = object->getBoundingRadius();
        // Moves the point of attack onto the bounding sphere when the blast lies outside it. With
        // the blast 10 away and a bound of 2, it ends up 2 from the centre on the same line.
        if (reachLength > bound)
            position = objectPosition + reach * (bound / reachLength);
        if (controlled && controlled->getTeam() == team && rounds::isSoldier(mox2::world::getRootParent(object)))
            impulse *= m_soldierFFRatioOnSplash;
        // Keeps NaN and infinity out of the physics node. The damage below is queued either way.
        if (finite(impulse) && finite(position)) {
            node->addAccelerationAtAbsolutePosition(position, impulse);
            if (soldier)
                if (auto* rules = dynamic_cast<ISoldierRules*>(object))
                    rules->triggerFallingAnimation();
        }
    }

    blastDamage = calcDamage(object, blastDamage, team, true);
    if (blastDamage > 0.0f) {
        // The parity picks which of the two sets is being filled. The six arrays run in parallel,
        // one entry per hit, so a new field must be pushed here for every hit or the indexes drift
        // apart. Objects are recorded by id, not by pointer.
        DelayedDamageSet& set = m_delayedDamage[m_delayedDamageParity ? 1 : 0];
        set.objectIds.push_back(object->m_id);
        set.damages.push_back(blastDamage);
        set.attackerIds.push_back(attackerId);
        set.teams.push_back(team);
        set.weapons.push_back(weapon);
        set.positions.push_back(position);
    }
    // An object without a control object belongs to no team here and does not count as an enemy.
    return controlled && controlled->getTeam() != team;
}

// Returns the nearest object that accept lets through, or null. context is handed to accept
// untouched; accept itself is called unchecked and must not be null.
IObject* findObjectNear(const Vec3& position, float radius, bool (*accept)(IObject*, const void*), const void* context)
{
    if (!mox2::world::objectManager)
        return nullptr;
    // This is the object manager's own scratch vector, held by reference, so accept must not run
    // anything that refills it during the loop.
    mox2::world::ObjectVector& list = mox2::world::objectManager->getObjectTempVector();
    list.clear();
    mox2::world::ObjectFlagPredicator items(mox2::world::OF_SEARCHABLE);
    mox2::world::objectManager->getObjectsFromGrid(position, radius, list, &items);
    IObject* best = nullptr;
    float bestDistance = kSearchLimitSquared;
    for (IObject* object : list) {
        if (!object || !accept(object, context))
            continue;
        const float distance = (object->getAbsolutePosition() - position).lengthSquared();
        // Strictly less, so the first of two equally near objects wins, and one at or beyond the
        // search limit is not returned even if radius is larger.
        if (distance < bestDistance) {
            best = object;
            bestDistance = distance;
        }
    }
    return best;
}

bool GameServer::handlePickup(IObject* item, mox2::world::IPlayer* player, IObject* container, bool unused)
{
    const std::uint32_t kind = templateClassOf(item);
    // With no player the id is -1, which the cast to eight bits in the events turns into 255.
    const int playerId = player ? player->getId() : -1;
    if (kind == CID_FlagTemplate) {
        if (m_eventLogger) {
            m_eventLogger->beginEvent("pickupFlag", player);
            m_eventLogger->endEvent();
        }
        FlagHolderEvent event;
        event.m_holdsFlag = true;
        event.m_playerId = static_cast<std::uint8_t>(playerId);
        sendGameEventToAll(event, true);
    } else if (kind == CID_KitTemplate) {
        if (m_eventLogger) {
            m_eventLogger->beginEvent("pickupKit", player);
            // item and its template can be used without a test here, because templateClassOf has
            // matched a kit template through them.
            m_eventLogger->addEventParam("kit", item->m_template->getName());
            m_eventLogger->endEvent();
        }
        HandlePickupEvent event;
        event.m_playerId = static_cast<std::uint8_t>(playerId);
        if (const mox2::world::NetworkableBase* networkable = mox2::world::asNetworkableBase(item->m_networkable))
            event.m_kitId = networkable->m_networkId;
        sendGameEventToAll(event, true);
    }
    // Runs for every kind of item, after the announcements, and its answer is the one returned.
    return Game::handlePickup(item, player, container, unused);
}

void GameServer::handleDrop(IObject* item, mox2::world::IPlayer* player, IObject* container, bool unused)
{
    if (templateClassOf(item) == CID_FlagTemplate) {
        FlagHolderEvent event;
        event.m_holdsFlag = false;
        event.m_playerId = static_cast<std::uint8_t>(player ? player->getId() : -1);
        sendGameEventToAll(event, true);
    }
    // The base class handles the drop before the owner is cleared below, so it still sees the old
    // owning player id.
    Game::handleDrop(item, player, container, unused);
    // A null item gets this far, since templateClassOf accepts one, so it has to be tested before
    // its networkable is read.
    if (item)
        if (mox2::world::NetworkableBase* networkable = mox2::world::asNetworkableBase(item->m_networkable))
            if (auto* part = dynamic_cast<mox2::world::NetworkableObjectBase*>(networkable->m_networkableObject))
                part->m_owningPlayerId = -1;
}

} // namespace vorn::qz
