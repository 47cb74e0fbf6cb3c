/*
 * Runs a vehicle's sonar and an obstacle's reaction to touch. On each update that the local
 * player's position allows, the sonar lets its ping level run down and, at a fixed interval, scans
 * for foreign sonars that set it again. That scan and getSensedObjects both start from
 * rootsInReach, which fills a scratch list owned by the object manager, and then filter it by
 * armour and distance. The obstacle keeps no state here and only chooses between passing a
 * collision on and sending itself a message.
 */
#include "game/objects/rounds/SonarObject.h"

#include <algorithm>
#include <cmath>

#include "engine/world/faces/IObjectManager.h"
#include "engine/world/faces/IPlayer.h"
#include "engine/world/faces/IPlayerControlObject.h"
#include "engine/world/faces/IPlayerManager.h"
#include "engine/world/objects/ObjectPredicator.h"
#include "engine/world/objects/ObjectServices.h"
#include "game/objects/vehicles/PlayerControlObjectTemplate.h"

namespace vorn::mox2::world {

namespace {

constexpr float kScanInterval = 0.1f;
constexpr float kMinimumPing = 0.4f;

IPlayerControlObject* controlOf(IObject* object)
{
    return object ? static_cast<IPlayerControlObject*>(object->queryInterface(IID_IPlayerControlObject)) : nullptr;
}

IObject* rootOf(IObject* object)
{
    while (object && object->m_parent)
        object = object->m_parent;
    return object;
}

// Expects a non-null object; both callers test for null first.
bool hasArmor(IObject* object)
{
    return object->queryComponent(IID_IArmor, IID_IArmor) != nullptr;
}

// Whether the player steers something with a submarine or sonar position.
bool steersSonar(IPlayer* player)
{
    IObject* controlled = player->getVehicle();
    if (!controlled || !controlled->m_template)
        return false;
    auto* t = static_cast<PlayerControlObjectTemplate*>(
        const_cast<IObjectTemplate*>(controlled->m_template)->queryImplementation(CID_PlayerControlObjectTemplate));
    return t && (t->getSubPos() || t->getSonarPos());
}

} // namespace

void* SonarObjectTemplate::queryImplementation(unsigned int classId)
{
    if (classId == CID_SonarObjectTemplate)
        return this;
    return BundleTemplate::queryImplementation(classId);
}

IObject* SonarObjectTemplate::createObject() const
{
    return new SonarObject(this);
}

SonarObject::SonarObject(const SonarObjectTemplate* t) : Bundle(t)
{
    updateFlags(0, OF_HAS_UPDATE | OF_VISIBLE);
}

void SonarObject::handleUpdate(float dt, unsigned int frameFlags)
{
    if (frameFlags & 0x4)
        return;
    IPlayer* local = playerManager ? playerManager->getLocalHumanPlayer() : nullptr;
    // While the local player steers nothing suitable, the ping level and the scan timer both stand
    // still and resume from where they were.
    if (!local || !steersSonar(local))
        return;
    if (m_pingLevel > 0.0f)
        m_pingLevel = std::max(m_pingLevel - dt, 0.0f);
    if (sonarTemplate()->getScanForEnemySonars()) {
        m_scanTimer -= dt;
        // The timer starts at 0, so the first update that gets here scans at once. It is then set
        // to the full interval, without carrying over any overshoot.
        if (m_scanTimer <= 0.0f) {
            scanForEnemySonars();
            m_scanTimer = kScanInterval;
        }
    }
}

// Needs a non-null objectManager, which both callers check. The result is the manager's own list,
// so a caller must be done with it before the list is requested again.
ObjectVector& SonarObject::rootsInReach(const Vec3& centre)
{
    // The manager empties its scratch list whenever it is asked for it.
    ObjectVector& list = objectManager->getObjectTempVector();
    ObjectFlagPredicator roots(OF_ROOT);
    objectManager->getObjectsFromGrid(centre, sonarTemplate()->getDetectionRadius(), list, &roots);
    return list;
}

void SonarObject::scanForEnemySonars()
{
    if (!objectManager)
        return;
    const Vec3 p = getAbsoluteTransformation().getPosition();
    const float radius = sonarTemplate()->getDetectionRadius();
    ObjectVector& roots = rootsInReach(p);
    IObject* ownRoot = rootOf(this);
    IPlayerControlObject* ownControl = controlOf(ownRoot);
    // Without a control the own team is -1, and objects of any other team number then count as
    // foreign.
    const int ownTeam = ownControl ? ownControl->getTeam() : -1;
    for (IObject* object : roots) {
        if (!object || object == ownRoot || !hasArmor(object))
            continue;
        IObject* sonar = findSonarObject(object);
        if (!sonar || (sonar->m_flags & OF_DISABLED) || !(sonar->m_flags & OF_HAS_UPDATE))
            continue;
        // A sonar that scans for others is not itself picked up; only those with the setting off
        // are. The cast relies on findSonarObject having matched the class id.
        if (static_cast<const SonarObjectTemplate*>(sonar->m_template)->getScanForEnemySonars())
            continue;
        if (IPlayerControlObject* control = controlOf(object); control && control->getTeam() == ownTeam)
            continue;
        const Vec3 s = sonar->getAbsoluteTransformation().getPosition();
        const float dx = p.x - s.x;
        const float dz = p.z - s.z;
        // Only the level distance counts here; a difference in height neither hides a sonar nor
        // weakens its ping.
        const float d2 = dx * dx + dz * dz;
        if (d2 > radius * radius)
            continue;
        // The value grows with distance, up to 2 at the edge. With a radius of 50, a sonar 20 away
        // gives 0.8, while one 5 away gives 0.2 and is raised to 0.4.
        const float v = std::max(2.0f * std::sqrt(d2) / radius, kMinimumPing);
        // Zero means no ping is running, so any value may start one. A running ping can only be
        // shortened: at 0.5 a find of 1.2 changes nothing, and one of 0.4 replaces it.
        m_pingLevel = m_pingLevel == 0.0f ? v : std::min(m_pingLevel, v);
    }
}

void SonarObject::getSensedObjects(SensedList& out)
{
    out.clear();
    if (!objectManager)
        return;
    const Vec3 p = getAbsoluteTransformation().getPosition();
    const float radius = sonarTemplate()->getDetectionRadius();
    // Unlike the enemy scan, this skips neither the sonar's own root nor its own team.
    for (IObject* object : rootsInReach(p)) {
        if (!object || !hasArmor(object))
            continue;
        const Vec3& r = object->getAbsolutePosition();
        const float dy = p.y - r.y;
        // A negative dy means the object lies above the sonar.
        if (sonarTemplate()->getScanOnlyBelow() && dy < 0.0f)
            continue;
        const float dx = p.x - r.x;
        const float dz = p.z - r.z;
        // The reach is an upright cylinder: a circle of the radius on the level, and the same
        // radius up and down.
        if (dx * dx + dz * dz > radius * radius || std::fabs(dy) > radius)
            continue;
        // With a radius of 50, an object 10 above or below gets 0.8, however far away it is on the
        // level.
        out.emplace_back(object, 1.0f - std::fabs(dy) / radius);
    }
}

IObject* findSonarObject(IObject* object)
{
    if (!object)
        return nullptr;
    for (IObject* child = object->getChild(); child; child = child->m_nextSibling) {
        if (child->m_template && child->m_template->getClassID() == CID_SonarObjectTemplate)
            return child;
        if (IObject* found = findSonarObject(child))
            return found;
    }
    return nullptr;
}

void* ObstacleTemplate::queryImplementation(unsigned int classId)
{
    if (classId == CID_ObstacleTemplate)
        return this;
    return BundleTemplate::queryImplementation(classId);
}

IObject* ObstacleTemplate::createObject() const
{
    return new Obstacle(this);
}

bool Obstacle::handleCollision(IObject* other, const Vec3&, const Vec3&, const Vec3&, int, int)
{
    // A soldier returns before the message is sent; a null other or one without a template goes on
    // to it.
    if (other && other->m_template && other->m_template->getClassID() == CID_QZSoldierTemplate)
        return true;
    handleMessage(static_cast<TemplateMessage>(0), nullptr);
    return false;
}

} // namespace vorn::mox2::world
