/*
 * Puts an object down for a weapon instead of firing a projectile. checkDeploy and deploy both
 * work out the place from the fire frame and ask canDeploy; deploy then places or spawns the
 * object, takes the ammo and logs the event. The stored object decides the path: when the weapon
 * holds one, it is moved to the point and made active again, otherwise a server spawns the
 * projectile template.
 */
#include "game/objects/rounds/Deploy.h"

#include "core/math/MathUtils.h"
#include "engine/geometry/faces/ITerrain.h"
#include "engine/geometry/module/GeometryModule.h"
#include "engine/world/cameras/CameraSupport.h"
#include "engine/world/faces/IObjectManager.h"
#include "engine/world/faces/IObjectTemplate.h"
#include "engine/world/faces/IPlayerControlObject.h"
#include "engine/world/module/WorldIds.h"
#include "engine/world/module/WorldWrappers.h"
#include "engine/world/physics/Physics.h"
#include "game/objects/services/IEventLog.h"
#include "game/objects/services/IGame.h"
#include "game/objects/soldier/QZSoldier.h"
#include "game/objects/vehicles/PlayerControlObject.h"
#include "game/objects/weapons/FireArms.h"

namespace vorn::mox2::world {

namespace {

constexpr unsigned int kShownAndActive = OF_GRID_POSITION_STALE | OF_SEARCHABLE;

const IObject* soldierParent(const IObject* weapon)
{
    const IObject* parent = weapon ? weapon->m_parent : nullptr;
    if (!parent || !parent->m_template || parent->m_template->getClassID() != CID_QZSoldierTemplate)
        return nullptr;
    return parent;
}

} // namespace

// The lift is along the world's y, not the fire frame's: with unrotated axes, fire position (10,
// 5, 10) and projectile position (0, 0, 2) give (10, 6, 12).
Vec3 deployPoint(const Mat4& fire, const Vec3& projectilePosition)
{
    return fire.transformPoint(projectilePosition) + Vec3(0.0f, kDeployHeight, 0.0f);
}

bool canDeploy(const IObject* weapon, const FireArmsTemplate& t, const Vec3& point, bool checkParachute)
{
    const IObject* soldier = soldierParent(weapon);
    if (!soldier)
        return false;
    if (checkParachute)
        if (auto* body = dynamic_cast<const QZSoldier*>(soldier); body && body->isParachuting())
            return false;
    // Without spawnOverGroundOnly, neither the world bounds nor the ground under the soldier is
    // looked at.
    if (!t.spawnOverGroundOnly)
        return true;
    if (qz::game && qz::game->isOutOfBounds(point))
        return false;
    Vec3 contact;
    if (!soldier->m_responsePhysics || !soldier->m_responsePhysics->getIsIntersectingTerrain(contact))
        return false;
    return soldier->m_parent == nullptr;
}

std::string deployObject(const FireArmsTemplate& t, const IObjectTemplate* projectileTemplate,
                         IObject*& storedObject, const Mat4& fire, Vec3 point)
{
    const Vec3 rotation = getRotation(fire);
    if (!storedObject) {
        if (!projectileTemplate)
            return {};
        // Off a server nothing is spawned here, but the name is still returned and the caller goes
        // on to ammo and log.
        if (qz::game && qz::game->queryInterface(qz::IID_IGameServer))
            qz::game->spawnObject(projectileTemplate, point, rotation);
        return projectileTemplate->getName();
    }
    IObject* object = storedObject;
    // Cleared through the reference, so the weapon cannot put the same object down twice; the rest
    // works on the local pointer.
    storedObject = nullptr;
    // Replaces the raised height: terrain at 12 puts the object at 12.1. A newly spawned object is
    // given the raised point instead.
    if (t.deployOnGround && geom::terrainBase)
        point.y = geom::terrainBase->getHeight(point.x, point.z) + kDeployAboveGround;
    object->setAbsolutePosition(point);
    Mat4 frame;
    // Each turn uses an axis of the frame as the earlier turns left it, so the order of the three
    // matters.
    rotateAboutLine(frame, frame.getRow(1), rotation.x);
    rotateAboutLine(frame, frame.getRow(0), rotation.y);
    rotateAboutLine(frame, frame.getRow(2), rotation.z);
    frame.setPosition(point);
    object->setAbsoluteTransformation(frame);
    if (object->m_physicsNode)
        object->m_physicsNode->setIsAwake();
    if (dynamic_cast<PlayerControlObject*>(object) && objectManager) {
        objectManager->addPco(object);
        if (auto* impl = static_cast<IObjectManagerForImpl*>(objectManager->queryInterface(IID_IObjectManagerForImpl)))
            impl->registerObject(object);
    }
    object->updateFlags(kShownAndActive, OF_DISABLED);
    return object->m_template ? object->m_template->getName() : std::string();
}

void logDeploy(IObject* weapon, const std::string& name)
{
    qz::IEventLog* log = qz::eventLog();
    IPlayerControlObject* control = log ? findPlayerControlObject(weapon) : nullptr;
    IPlayer* player = control ? control->getOccupingPlayer() : nullptr;
    if (!player)
        return;
    log->beginEvent("deployObject", player);
    log->addEventParam("type", name.empty() ? std::string("unknown") : name);
    log->endEvent();
}

// The parachute is tested only here; deploy passes false, so a soldier who starts parachuting
// between the two calls is not refused for it.
bool FireArms::checkDeploy(const Mat4& fire) const
{
    const FireArmsTemplate* t = fireArmsTemplate();
    return canDeploy(this, *t, deployPoint(fire, t->projectilePosition), true);
}

void FireArms::deploy()
{
    const FireArmsTemplate* t = fireArmsTemplate();
    const Mat4 fire = fireTransformation(lastFiringPlayer());
    const Vec3 point = deployPoint(fire, t->projectilePosition);
    // A failed check leaves the weapon as it was: no object, no round used.
    if (!canDeploy(this, *t, point, false))
        return;
    // The name has to be kept from this call, since m_storedObject is null afterwards and can no
    // longer be asked.
    const std::string name = deployObject(*t, m_projectileTemplate, m_storedObject, fire, point);
    consumeAmmo();
    logDeploy(this, name);
}

} // namespace vorn::mox2::world
