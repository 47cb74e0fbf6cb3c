// What contacts do to the world's objects: damage from landing on the
// ground, in water or against another object, and the hit of a projectile
// with its effect and the explosion it may set off.

#include <algorithm>
#include <cmath>

#include "core/classes/KeptCast.h"
#include "engine/world/faces/IMaterialManager.h"
#include "engine/world/faces/IObject.h"
#include "engine/world/faces/IObjectTemplate.h"
#include "engine/world/faces/IPlayerControlObject.h"
#include "engine/world/objects/ObjectServices.h"
#include "engine/world/physics/Physics.h"
#include "engine/world/physics/PhysicsUtil.h"
#include "engine/world/physics/PhysicsIds.h"
#include "game/QZMainNewRend/server/GameServer.h"
#include "game/QZMainNewRend/server/GameServerFaces.h"
#include "game/objects/services/IAICollisionHandler.h"
#include "game/objects/services/QZPlayer.h"

namespace vorn::qz {

namespace {

using mox2::Vec3;
using mox2::world::IObject;
using mox2::world::physics::hasTemplateClass;
using mox2::world::physics::isSoldier;
using mox2::world::physics::rootObject;

// This value alone tells water from ground when a contact has no other object. It selects the
// water rules of handleCollisionLandOrWater: a squared cosine, the armour's consent to water
// damage and the lower threshold.
constexpr int kWaterMaterial = 1;
// Below this, damage from water is dropped; from the ground or an object,
// below the second.
constexpr float kWaterDamageThreshold = 0.01f;
constexpr float kImpactDamageThreshold = 1.0f;
// A projectile hit at or below this is not booked at all, so it raises no hit indication, but its
// effect and its explosion still happen.
constexpr float kProjectileDamageThreshold = 0.01f;
// Speed a soldier takes without harm, per unit of its kit's speed factor.
constexpr float kKitSpeedAllowance = 8.0f;
// How long a vehicle's last driver is blamed for what the vehicle hits.
constexpr float kLastOccupantBlameTime = 2.0f;
// Turns a cosine from 0 to 1 into an angle from 0 to a quarter turn for the sine in angleFactor.
constexpr float kHalfPi = 1.5707964f;
constexpr float kBlastOffset = 0.1f;
// Also drawn when the shot strikes an object that has no armour or a destroyed one, not only when
// it strikes no object.
constexpr std::uint32_t kDebugMiss = 0xff0000;
constexpr std::uint32_t kDebugHit = 0x00ff00;

// |cos| of the angle between the contact's velocity and its normal.
float impactCosine(const Vec3& velocity, const Vec3& normal)
{
    // Neither vector needs unit length. Falling at (0, -10, 0) on the normal (0, 1, 0) gives 10 /
    // 10 = 1, sliding along the surface gives 0. A zero vector also gives 0 and so counts as a
    // glancing contact instead of dividing by zero.
    const float lengths = velocity.length() * normal.length();
    return lengths > 0.0f ? std::fabs(velocity.dot(normal)) / lengths : 0.0f;
}

Vec3 unit(const Vec3& v)
{
    // A zero vector stays zero, so a shot without velocity yields an effect direction of zero and
    // no division by zero.
    const float length = v.length();
    return length > 0.0f ? v * (1.0f / length) : Vec3();
}

// The part of the speed that lies along the axis, whatever the axis's length: (3, 4, 0) on (2, 0,
// 0) gives 6 / 4 = 1.5 times the axis, which is (3, 0, 0). A zero axis gives zero.
Vec3 project(const Vec3& speed, const Vec3& axis)
{
    const float axisSquared = axis.dot(axis);
    return axisSquared > 0.0f ? axis * (speed.dot(axis) / axisSquared) : Vec3();
}

mox2::world::IPhysicsNode* nodeOf(IObject* object)
{
    if (!object)
        return nullptr;
    // A part without a physics node of its own moves with its root, so the root's node answers for
    // it. The result can still be null, and callers must test it.
    return object->m_physicsNode ? object->m_physicsNode : rootObject(object)->m_physicsNode;
}

// The control object of an object: its root taken as one.
mox2::world::IPlayerControlObject* controlOf(IObject* object)
{
    IObject* root = rootObject(object);
    return root ? static_cast<mox2::world::IPlayerControlObject*>(
                      root->queryInterface(mox2::world::IID_IPlayerControlObject))
                : nullptr;
}

float kitAllowance(IObject* soldier)
{
    auto* rules = mox2::keptCast<IGameSoldier>(soldier);
    // An object that does not offer the soldier rules gets a factor of 1 and so an allowance of 8;
    // a kit factor of 1.5 gives 12.
    return kKitSpeedAllowance * (rules ? rules->getKitSpeedFactor() : 1.0f);
}

// A soldier's fall: the height above its last contact raises the angle
// factor and squares into the damage, and so does a high speed.
float adjustForSoldier(float& angleFactor, float speed, mox2::world::IArmor& armor, IObject* soldier)
{
    // One unit of the drop is free. After a drop of 4 units the height is 3, so the angle factor
    // becomes 1 and the damage is multiplied by 9. After 2.5 units it is 1.5, so an angle factor
    // of 0.4 rises halfway to 0.7 and the damage is multiplied by 2.25.
    const float height = armor.getLastCollisionHeight() - soldier->getAbsolutePosition().y - 1.0f;
    float heightFactor = 1.0f;
    if (height >= 1.0f) {
        heightFactor = height;
        angleFactor = height >= 2.0f ? 1.0f : angleFactor + (1.0f - angleFactor) * (height - 1.0f);
    }
    // Applied on top of the height's change, and only to the angle factor. Between 10 and 30 it
    // blends towards 1: at speed 20 a factor of 0.4 becomes 0.4 + 0.6 * 10 / 20 = 0.7. The blend
    // starts at 0, so there is no jump at 10.
    if (speed > 30.0f)
        angleFactor = 1.0f;
    else if (speed > 10.0f)
        angleFactor = angleFactor + (1.0f - angleFactor) * (speed - 10.0f) / 20.0f;
    return heightFactor * heightFactor;
}

float angleFactor(float angleMod, float cosine)
{
    // The armour's modifier is the share of damage left at a glancing contact, and a head-on one
    // always reaches 1. With a modifier of 0.2 a cosine of 0 gives 0.2, and 0.5 gives 0.2 + 0.8 *
    // 0.707 = 0.77.
    return angleMod + (1.0f - angleMod) * std::sin(std::clamp(cosine * kHalfPi, -1000.0f, 1000.0f));
}

// An armour that counts: present and not destroyed.
mox2::world::IArmor* liveArmor(mox2::world::IArmor* armor)
{
    return armor && !armor->isDestroyed() ? armor : nullptr;
}

std::uint32_t materialId(int material)
{
    return static_cast<std::uint32_t>(material);
}

// The effect template's name, empty for none.
std::string effectName(mox2::world::IMaterialManager& materials, int a, int b, float cosine)
{
    const mox2::world::IObjectTemplate* effect = materials.getEffectTemplate(materialId(a), materialId(b), cosine);
    return effect ? effect->getName() : std::string();
}

} // namespace

void GameServer::handleCollision(IObject* other, IObject* self, const Vec3& velocity, const Vec3& normal,
                                  const Vec3& point, int otherMaterial, int ownMaterial)
{
    // No other object means the contact is with the ground or water, which only otherMaterial then
    // tells apart.
    if (other)
        handleCollisionObjectVsObject(other, self, velocity, normal, point, otherMaterial, ownMaterial);
    else
        handleCollisionLandOrWater(other, self, velocity, normal, point, otherMaterial, ownMaterial);
}

// The effect is played before the armour is looked for, so objects without one still splash or
// thud. The damage has no attacker: giveDamage receives -1 and credits whoever last hit this
// armour.
void GameServer::handleCollisionLandOrWater(IObject*, IObject* self, const Vec3& velocity, const Vec3& normal,
                                            const Vec3& point, int otherMaterial, int ownMaterial)
{
    if (!self)
        return;
    const float cosine = impactCosine(velocity, normal);
    float speed = velocity.length();
    // The contact point arrives relative to the object's position and is made a world position
    // here.
    const Vec3 contact = self->getAbsolutePosition() + point;
    IObject* root = rootObject(self);
    const bool soldier = isSoldier(self);
    if (soldier) {
        // The allowance comes off before both effect and damage, so a soldier landing slower than
        // it causes neither. At factor 1 a landing speed of 11 counts as 3, and the square below
        // sees 9 instead of 121.
        speed -= kitAllowance(self);
        if (speed < 0.0f)
            return;
    }
    // Without the material table a contact has neither an effect nor a
    // damage to compute.
    mox2::world::IMaterialManager* materials = mox2::world::materialManager;
    if (!materials)
        return;
    const bool water = otherMaterial == kWaterMaterial;
    // The higher power makes slanting ground contacts milder than slanting water contacts: a
    // cosine of 0.5 leaves 0.125 on the ground and 0.25 in water.
    float factor = water ? cosine * cosine : cosine * cosine * cosine;
    const std::string effect = effectName(*materials, otherMaterial, ownMaterial, cosine);
    if (!effect.empty())
        playCollisionEffect(contact, effect, normal, cosine, speed, Vec3());

    mox2::world::IArmor* armor = findArmorUp(self);
    if (!armor || (water && !armor->getDamageFromWater()))
        return;
    // Damage grows with the square of the speed. With a speed modifier of 0.01, speed 20 and a
    // material factor of 1, the base is 4; a ground factor of 0.125 makes it 0.5, which the
    // threshold of 1 drops.
    const float base = armor->getSpeedMod() * speed * speed;
    const float materialFactor = materials->getDamageMod(materialId(otherMaterial), materialId(ownMaterial)) *
                                 materials->getDamageForMaterial(materialId(otherMaterial));
    // This changes factor by reference, so it must run before the product below reads factor.
    const float heightFactor = soldier ? adjustForSoldier(factor, speed, *armor, self) : 1.0f;
    const float damage = factor * base * materialFactor * heightFactor;
    if (water) {
        if (damage > kWaterDamageThreshold)
            giveDamage(root, damage, -1, -1, -1, Vec3(), kWaterMaterial, false, true);
    } else if (damage > kImpactDamageThreshold) {
        giveDamage(root, damage, -1, -1, -1, contact, otherMaterial, false, true);
    }
}

// Here self is the object harmed and other the one blamed. The attacker is worked out first, then
// the speed that counts, then the effect and the damage.
void GameServer::handleCollisionObjectVsObject(IObject* other, IObject* self, const Vec3& velocity,
                                               const Vec3& normal, const Vec3& point, int otherMaterial,
                                               int ownMaterial)
{
    if (!self || !other)
        return;
    const float cosine = impactCosine(velocity, normal);
    float speed = velocity.length();
    const Vec3 contact = self->getAbsolutePosition() + point;
    mox2::world::IMaterialManager* materials = mox2::world::materialManager;
    // The speed is a parameter because a soldier's speed is recomputed further down, and the
    // effect should match the speed that the damage uses.
    auto playEffect = [&](float effectSpeed) {
        if (!materials)
            return;
        const std::string effect = effectName(*materials, otherMaterial, ownMaterial, cosine);
        if (!effect.empty())
            playCollisionEffect(contact, effect, normal, cosine, effectSpeed, Vec3());
    };

    // Without a living armour there is nothing to harm, so only the effect remains and the search
    // for an attacker is skipped.
    mox2::world::IArmor* armor = liveArmor(findArmorUp(self));
    if (!armor) {
        playEffect(speed);
        return;
    }
    // Two parts of one assembled object touching each other must not harm it.
    if (rootObject(other) == rootObject(self))
        return;

    int attackerId = -1;
    int attackerTeam = -1;
    bool attackerIsPlayer = false;
    if (mox2::world::IPlayerControlObject* otherControl = controlOf(other)) {
        QZPlayer* attacker = getQZPlayer(otherControl->getOccupingPlayer());
        if (!attacker) {
            const int last = otherControl->getLastOccupidePlayer();
            // An empty vehicle still counts for its last driver: one who left at time 100 is
            // blamed at 101.5, but no longer at 102. If that player cannot be found, his id is
            // kept without a team, and the team-mate test below is skipped.
            if (last != -1 && m_worldTime - otherControl->getLastOccupideTime() < kLastOccupantBlameTime) {
                attackerId = last;
                attacker = getQZPlayer(getPlayer(last));
            }
        }
        if (attacker) {
            attackerId = attacker->getId();
            attackerTeam = attacker->getTeam();
            attackerIsPlayer = true;
        }
    }

    mox2::world::IPhysicsNode* selfNode = nodeOf(self);
    mox2::world::IPhysicsNode* otherNode = nodeOf(other);
    const bool bothMove = selfNode && otherNode;
    // Both speeds are measured along the contact's velocity, so sideways movement does not count.
    // Taking the length drops the sign, which leaves plain magnitudes.
    const float selfAlong = bothMove ? project(selfNode->getPositionalSpeed(), velocity).length() : 0.0f;
    const float otherAlong = bothMove ? project(otherNode->getPositionalSpeed(), velocity).length() : 0.0f;
    // A reporting object without a control object has no team, so a team
    // mate cannot be spared for it.
    if (attackerIsPlayer && bothMove) {
        mox2::world::IPlayerControlObject* selfControl = controlOf(self);
        // A team mate who was the slower of the two was run into, so he is not blamed: with 3 for
        // the other and 10 for self the attacker is dropped. The team goes too, which also keeps
        // calcDamage from applying friendly-fire scaling.
        if (selfControl && selfControl->getTeam() == attackerTeam && otherAlong < selfAlong) {
            attackerId = -1;
            attackerTeam = -1;
        }
    }

    float factor = angleFactor(armor->getAngleMod(), cosine);
    float damage = 0.0f;
    const bool soldier = isSoldier(self);
    if (soldier) {
        // A contact slower than the allowance ends here, without effect or damage. Otherwise the
        // allowance is taken from the soldier's own movement only: at an allowance of 8, a soldier
        // moving at 10 hit by something moving at 5 gets 5 + 2 = 7.
        const float allowance = kitAllowance(self);
        if (speed < allowance)
            return;
        // With only one physics node the soldier's speed is the contact's.
        if (bothMove)
            speed = otherAlong + std::max(selfAlong - allowance, 0.0f);
    }
    if (materials) {
        const float materialFactor = materials->getDamageMod(materialId(otherMaterial), materialId(ownMaterial)) *
                                     materials->getDamageForMaterial(materialId(otherMaterial));
        const float base = armor->getSpeedMod() * speed * speed;
        if (soldier) {
            const float heightFactor = adjustForSoldier(factor, speed, *armor, self);
            damage = factor * base * materialFactor * heightFactor;
        } else {
            // The other object's armour scales what it deals, with 1 for an object that has none.
            // It is not passed through liveArmor, so a wreck keeps its modifier. Soldiers use the
            // fall rules in place of this modifier.
            mox2::world::IArmor* otherArmor = findArmorUp(other);
            const float otherMod = otherArmor ? otherArmor->getDamageMod() : 1.0f;
            damage = otherMod * factor * base * materialFactor;
        }
    }
    // Played whatever the damage, so a bump too light to harm is still noticed. Without the
    // material table the damage is still 0 at this point.
    playEffect(speed);
    if (damage > kImpactDamageThreshold)
        giveDamage(armor->getObject(), damage, attackerId, attackerTeam, -1, Vec3(), ownMaterial, true, true);
}

// There are three outcomes: no object, a living armour, or an object without one. Each plays the
// effect, draws the debug line, sets off the explosion and tells the AI, in that order; only the
// living armour also takes direct damage, before the explosion.
void GameServer::handleCollisionForProjectile(IObject* projectile, IObject* other, const Vec3& velocity,
                                              const Vec3& normal, const Vec3& point, int projectileMaterial,
                                              int otherMaterial)
{
    auto* shot = dynamic_cast<IProjectileHit*>(projectile);
    // Only projectiles carry an owner, damage and blast to work out.
    if (!shot)
        return;
    const Vec3 hit = projectile->getAbsolutePosition() + point;
    const float cosine = impactCosine(velocity, normal);
    const float speed = velocity.length();
    // Points back along the flight, for effects that should face the shooter.
    const Vec3 away = unit(velocity) * -1.0f;
    mox2::world::IMaterialManager* materials = mox2::world::materialManager;
    // The cosine given here only picks the effect template, while the playing itself gets the real
    // one. A shot that strikes no object thus picks its effect as if it had struck head-on.
    auto playEffect = [&](float effectCosine, const Vec3& direction) {
        if (!materials)
            return;
        const std::string effect = effectName(*materials, projectileMaterial, otherMaterial, effectCosine);
        if (!effect.empty())
            playCollisionEffect(hit, effect, normal, cosine, speed, direction);
    };
    // The three lists share one index per line and grow together, so testing the size of the first
    // is enough to cap them all.
    auto drawLine = [&](std::uint32_t colour) {
        if (!m_drawDebug || m_debugLineStarts.size() >= kMaxDebugLines)
            return;
        m_debugLineStarts.push_back(shot->getStartPosition());
        m_debugLineEnds.push_back(hit);
        m_debugLineColours.push_back(colour);
    };
    // Only templates of damage type 1 with a collision effect explode, and only with the material
    // table, which supplies the blast's damage. That damage comes from the template's second
    // material, not from the shot's own. The radius loses its fraction, so 7.9 becomes 7.
    auto explode = [&](mox2::world::IArmor* skip, bool indicated) {
        auto* settings = projectile->m_template ? dynamic_cast<const IProjectileTemplateRules*>(projectile->m_template)
                                                : nullptr;
        if (!settings || settings->getDamageType() != 1 || !settings->getHasCollisionEffect() || !materials)
            return;
        const int blastMaterial = settings->getMaterial2();
        handleExplosion(hit + normal * kBlastOffset, std::trunc(settings->getRadius()), blastMaterial,
                        materials->getDamageForMaterial(materialId(blastMaterial)), shot->getOwnerPlayerId(), skip,
                        shot->getTeam(), shot->getWeaponTemplateId(), shot->getForceOnExplosion(), projectile,
                        settings->getYModOnExplosion(), shot->canTK(), indicated);
    };

    if (!other) {
        playEffect(1.0f, away);
        drawLine(kDebugMiss);
        explode(nullptr, false);
        if (ai::IAICollisionHandler* handler = ai::IAICollisionHandler::instance)
            handler->handleProjectileMiss(shot->getOwnerPlayerId(), static_cast<int>(projectile->m_id), hit);
        return;
    }
    mox2::world::IArmor* armor = findArmorUp(other);
    mox2::world::IArmor* rules = liveArmor(armor);
    if (rules) {
        // A shot touching the object it belongs to is ignored completely; the test stands before
        // the effect so that nothing shows or explodes.
        if (rootObject(other) == rootObject(projectile))
            return;
        playEffect(cosine, Vec3());
        float damage = 0.0f;
        if (materials)
            damage = angleFactor(rules->getAngleMod(), cosine) *
                     materials->getDamageMod(materialId(projectileMaterial), materialId(otherMaterial)) *
                     shot->getDamage(projectileMaterial, hit);
        drawLine(kDebugHit);
        bool indicated = false;
        // The direct hit is booked before the explosion because its result, whether the shooter
        // got an indication, is handed on to the explosion.
        if (damage > kProjectileDamageThreshold)
            indicated = giveDamage(rules->getObject(), damage, shot->getOwnerPlayerId(), shot->getTeam(),
                                   shot->getWeaponTemplateId(), shot->getStartPosition(), otherMaterial, true,
                                   shot->canTK());
        explode(armor, indicated);
        if (ai::IAICollisionHandler* handler = ai::IAICollisionHandler::instance)
            handler->handleCollision(projectile, other, hit);
        return;
    }
    // An object with no armour or a destroyed one ends here. The line is drawn in the miss colour,
    // yet the AI is told of a collision because an object was struck.
    playEffect(cosine, away);
    drawLine(kDebugMiss);
    explode(armor, false);
    if (ai::IAICollisionHandler* handler = ai::IAICollisionHandler::instance)
        handler->handleCollision(projectile, other, hit);
}

} // namespace vorn::qz
