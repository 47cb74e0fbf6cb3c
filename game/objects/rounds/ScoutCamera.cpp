/*
 * Places a weapon's hovering camera in one pass that starts at FireArms::placeScoutCamera. That
 * method checks the player's vehicle, sets off the previous camera, creates a projectile and hands
 * it to aimScoutCamera, which traces for an aim point and builds the frame looking at it. The link
 * between two placements is the weapon's m_scoutCameraId, so the old camera must be set off before
 * the new id overwrites it.
 */
#include "game/objects/rounds/ScoutCamera.h"

#include <cmath>

#include "engine/geometry/faces/GeometryIds.h"
#include "engine/geometry/faces/IGeometry.h"
#include "engine/geometry/faces/ITerrain.h"
#include "engine/geometry/module/GeometryModule.h"
#include "engine/world/faces/IObjectManager.h"
#include "engine/world/faces/IPlayer.h"
#include "engine/world/objects/ObjectPredicator.h"
#include "game/objects/services/IGame.h"
#include "game/objects/services/QZPlayer.h"
#include "game/objects/weapons/FireArms.h"
#include "game/objects/weapons/Projectile.h"

namespace vorn::mox2::world {

namespace {

constexpr float kEpsilon = 1.1920929e-7f; // 2^-23
constexpr unsigned int kBlockingVehicleFlags = 0x1000000 | 0x2000000;
constexpr unsigned int kCollisionFlag = 0x100;

IObject* registeredObject(int id)
{
    // Negative ids are turned away before the cast, which would otherwise make -1 a huge unsigned
    // key.
    if (id < 0 || !objectManager)
        return nullptr;
    const ObjectIdMap& objects = objectManager->getAllRegisteredObjects();
    auto it = objects.find(static_cast<std::uint32_t>(id));
    return it == objects.end() ? nullptr : it->second;
}

} // namespace

bool scoutCameraBlocked(IPlayer* player)
{
    IObject* vehicle = player ? player->getVehicle() : nullptr;
    return vehicle && (vehicle->m_flags & kBlockingVehicleFlags);
}

void detonateScoutCamera(int cameraId)
{
    IObject* old = registeredObject(cameraId);
    auto* oldTemplate = old && old->m_template ? const_cast<IObjectTemplate*>(old->m_template) : nullptr;
    // The id may be unregistered by now or belong to something else, so anything that isn't a
    // projectile by its template is left alone.
    if (!oldTemplate || !oldTemplate->queryImplementation(CID_ProjectileTemplate))
        return;
    if (auto* projectile = dynamic_cast<Projectile*>(old))
        projectile->detonate();
}

bool scoutCameraAimPoint(const Mat4& fire, Vec3& aimPoint)
{
    const Vec3 start = fire.getPosition();
    // The trace takes the whole segment, not a unit direction, so the forward row is scaled to the
    // full range.
    const Vec3 delta = fire.getRow(2) * kScoutCameraAimRange;
    bool found = false;
    float nearest = 0.0f;
    // Keeps the nearest point seen so far, comparing squared distances to spare the roots. An
    // object hit 300 away (90000) followed by terrain 200 away (40000) leaves the terrain point;
    // on a tie the earlier one, the object's, stays.
    auto consider = [&](const Vec3& point) {
        const Vec3 offset = point - start;
        const float distance = offset.dot(offset);
        if (distance > kScoutCameraAimRange * kScoutCameraAimRange || (found && distance >= nearest))
            return;
        found = true;
        nearest = distance;
        aimPoint = point;
    };
    if (objectManager) {
        IObject* hitObject = nullptr;
        Vec3 hitPoint, hitNormal;
        int material = 0;
        ObjectFlagPredicator withCollisions(kCollisionFlag);
        if (objectManager->intersectLine(hitObject, hitPoint, hitNormal, material, start, delta, &withCollisions, true,
                                         false))
            consider(hitPoint);
    }
    if (geom::terrainBase) {
        auto* collider =
            static_cast<geom::IVectorCollider*>(geom::terrainBase->queryInterface(geom::IID_IVectorCollider));
        Vec3 normal, point;
        float normalDot = 0.0f, endDistance = 0.0f, hitDistance = 0.0f;
        Mat4 identity;
        if (collider && collider->getDistanceToGeometry(false, identity, start, delta, normal, point, normalDot,
                                                        endDistance, hitDistance, nullptr))
            consider(point);
    }
    return found;
}

Mat4 scoutCameraFrame(const Vec3& firePosition, const Vec3& aimPoint)
{
    const Vec3 position = firePosition + Vec3(0.0f, kScoutCameraHeight, 0.0f);
    Vec3 forward = aimPoint - position;
    const float length = std::sqrt(forward.dot(forward));
    // An aim point on top of the camera has no direction, so the camera then looks along +z
    // instead of dividing by zero.
    forward = length < kEpsilon ? Vec3(0.0f, 0.0f, 1.0f) : forward * (1.0f / length);
    Vec3 right(1.0f, 0.0f, 0.0f);
    Vec3 up(0.0f, 1.0f, 0.0f);
    // Straight up or down, the level vector (z, 0, -x) shrinks to nothing and can't be normalised,
    // so the default axes stay. Otherwise a forward of (0, 0, 1) gives right (1, 0, 0) and up (0,
    // 1, 0).
    if (std::fabs(forward.y - 1.0f) >= kEpsilon && std::fabs(forward.y + 1.0f) >= kEpsilon) {
        right = Vec3(forward.z, 0.0f, -forward.x);
        right = right * (1.0f / std::sqrt(right.dot(right)));
        up = forward.cross(right);
        up = up * (1.0f / std::sqrt(up.dot(up)));
    }
    Mat4 frame;
    frame.setRow(0, right);
    frame.setRow(1, up);
    frame.setRow(2, forward);
    frame.setPosition(position);
    return frame;
}

void aimScoutCamera(IObject* camera, const Mat4& fire, IPlayer* player)
{
    if (!camera)
        return;
    // Set first so that a camera without an aim point still has a place; it then stays at the fire
    // frame with no owner or team set here and isn't passed to the game.
    camera->setAbsoluteTransformation(fire);
    Vec3 aimPoint;
    if (!scoutCameraAimPoint(fire, aimPoint))
        return;
    camera->setAbsoluteTransformation(scoutCameraFrame(fire.getPosition(), aimPoint));
    if (auto* projectile = dynamic_cast<Projectile*>(camera)) {
        projectile->setLaunchPosition(aimPoint);
        projectile->setOwner(player ? player->getId() : -1);
        if (qz::QZPlayer* record = qz::getQZPlayer(player))
            projectile->setTeam(record->getTeam());
    }
    if (qz::game)
        qz::game->placeScoutCamera(camera);
}

void FireArms::placeScoutCamera(IPlayer* player)
{
    // Tested before the old camera is touched, so a blocked player keeps the one he has.
    if (scoutCameraBlocked(player))
        return;
    detonateScoutCamera(m_scoutCameraId);
    IObject* camera = createProjectile(m_projectileTemplate);
    if (!camera)
        return;
    m_scoutCameraId = static_cast<int>(camera->m_id);
    aimScoutCamera(camera, getFireArmsTransformation(), player);
}

} // namespace vorn::mox2::world
