/*
 * Places spawn points in the world and decides whether a player can use one now. A template
 * creates the point; on the server init then settles its group number, makes that group current in
 * the manager and registers the point, in that order. After that getActive tells whether the point
 * is usable, isOccupied whether it is still held by its last spawn, spawn moves an object onto it,
 * and getObjectToEnter finds a vehicle to board. Changes of position or flags mark the group's
 * average position stale on the server.
 */
#include "game/QZSpawnSystem/QZSpawnPoint.h"

#include "core/classes/ClassFactory.h"
#include "core/diagnostics/Debug.h"
#include "engine/world/cameras/CameraSupport.h"
#include "engine/world/objects/ObjectFlags.h"
#include "engine/world/objects/ObjectServices.h"
#include "engine/world/module/WorldIds.h"
#include "engine/world/module/WorldPref.h"
#include "engine/world/objects/WorldUtils.h"
#include "game/QZSpawnSystem/QZSpawnPointManager.h"
#include "game/objects/vehicles/EntryPointSearch.h"

namespace vorn::qz {

using namespace mox2;
using namespace mox2::world;

namespace {

constexpr unsigned int kReenableFlag = OF_SEARCHABLE;
constexpr unsigned int kTowedFlag = 0x80000000u;

// The free position of a vehicle of team (or of no team) within radius.
IObject* findEntryPoint(const Vec3& position, float radius, std::int32_t team)
{
    IPlayerControlObject* found = QZfindEntryPoint(position, radius, team, false, nullptr, false);
    return found ? static_cast<IObject*>(found->queryInterface(IID_IObject)) : nullptr;
}

} // namespace

IBase* QZSpawnPointTemplate::create(unsigned int iid, IBase* outer)
{
    return ClassFactory<QZSpawnPointTemplate>::create(iid, outer);
}

void* QZSpawnPointTemplate::queryImplementation(unsigned int classId)
{
    // Only its own class: the base spawn point's commands stay inactive.
    if (classId == CID_QZSpawnPointTemplate || classId == CID_SimpleObjectTemplate || classId == CID_ObjectTemplate)
        return this;
    return nullptr;
}

IObject* QZSpawnPointTemplate::createObject() const
{
    return new QZSpawnPoint(this);
}

// m_group is not copied from the template here: it stays -1 until init settles it. With a delay of
// 5 the last spawn starts at -5, so the point is already free when the clock reads 0.
QZSpawnPoint::QZSpawnPoint(const QZSpawnPointTemplate* t)
    : SimpleObject(t), m_aiMovingSpawn(t->m_aiMovingSpawn), m_aiSpawnIfVehicles(t->m_aiSpawnIfVehicles),
      m_spawnRotation(t->m_spawnRotation), m_spawnPositionOffset(t->m_spawnPositionOffset),
      m_spawnPreventionDelay(t->m_spawnPreventionDelay), m_spawnId(t->m_spawnId),
      m_lastSpawnTime(-t->m_spawnPreventionDelay), m_enabled(t->m_enabled)
{
    m_spawnPosition = getAbsolutePosition() + m_spawnPositionOffset;
    QZSpawnPointManager* manager = getQZSpawnPointManager();
    if (manager && manager->getShowDummy())
        world::setGeometry(this, manager->getSoldierDummyGeometry());
}

// The casts matter because the two bases sit at different addresses within the object. The
// reference count is not raised here.
IBase* QZSpawnPoint::queryInterface(unsigned int iid) const
{
    auto* self = const_cast<QZSpawnPoint*>(this);
    if (iid == IID_IBase || iid == IID_IObject)
        return static_cast<IObject*>(self);
    if (iid == IID_ISpawnPoint)
        return static_cast<ISpawnPoint*>(self);
    return nullptr;
}

void QZSpawnPoint::init()
{
    SimpleObject::init();
    QZSpawnPointManager* manager = getQZSpawnPointManager();
    const QZSpawnPointTemplate* t = spawnTemplate();
    if (manager && isGameServer()) {
        if (t->m_useRollingSpawnGroup) {
            m_group = manager->getRollingGroupForSpawnPointWithSameParent(this);
            // 0 and -1 both count as no group to join, so the point then asks for a number of its
            // own.
            if (m_group <= 0)
                m_group = manager->takeRollingGroup();
            if (m_group < 0) {
                Debug(DT_Warning, __FILE__, __LINE__, "") << "Spawn point " << m_id
                                                          << " refused: every rolling spawn group number is taken";
                return;
            }
        } else {
            m_group = t->m_group;
        }
        // Has to come before add, which files the point under whatever group is current in the
        // manager.
        manager->setGroup(static_cast<std::uint32_t>(m_group));
    }
    if (spawnPointManager)
        spawnPointManager->add(this);
}

void QZSpawnPoint::immediateDestroy()
{
    QZSpawnPointManager* manager = getQZSpawnPointManager();
    if (manager && isGameServer()) {
        if (m_group >= 0)
            manager->setGroup(static_cast<std::uint32_t>(m_group));
        // The manager reads the group number through the point, so this runs before the base class
        // tears the object down.
        manager->remove(this);
    } else if (spawnPointManager) {
        spawnPointManager->remove(this);
    }
    SimpleObject::immediateDestroy();
}

void QZSpawnPoint::updateFlags(unsigned int set, unsigned int clear)
{
    SimpleObject::updateFlags(set, clear);
    if (!isGameServer())
        return;
    if ((set & OF_DISABLED) || (clear & kReenableFlag))
        m_enabled = false;
    // Tested last, so a call that asks for both leaves the point enabled.
    if ((clear & OF_DISABLED) || (set & kReenableFlag))
        m_enabled = true;
    if (QZSpawnPointManager* manager = getQZSpawnPointManager())
        manager->makeAverageGroupPositionDirty(m_group);
}

// The calls are qualified with SimpleObject because this class's own getter and setter call back
// into this method and would recurse without end. With the ground at 12 and the point at 10, the
// point ends at 12.5; one at or above the ground stays where it is.
void QZSpawnPoint::fixPositionVsTerrain()
{
    const QZSpawnPointTemplate* t = spawnTemplate();
    if (!t || t->m_allowSpawningBelowGround)
        return;
    Vec3 p = SimpleObject::getAbsolutePosition();
    float ground = 0.0f;
    if (terrainHeight(p.x, p.z, ground) && ground > p.y) {
        p.y = ground + 0.5f;
        SimpleObject::setAbsolutePosition(p);
    }
}

const Vec3& QZSpawnPoint::getAbsolutePosition() const
{
    const_cast<QZSpawnPoint*>(this)->fixPositionVsTerrain();
    return SimpleObject::getAbsolutePosition();
}

void QZSpawnPoint::setAbsolutePosition(const Vec3& p)
{
    SimpleObject::setAbsolutePosition(p);
    fixPositionVsTerrain();
    if (isGameServer())
        if (QZSpawnPointManager* manager = getQZSpawnPointManager())
            manager->makeAverageGroupPositionDirty(m_group);
}

// Tests neither getActive nor isOccupied: the caller has to have chosen the point already.
bool QZSpawnPoint::spawn(IObject* object, float)
{
    if (!object)
        return false;
    object->setAbsolutePosition(getAbsolutePosition());
    // On the world's clock, the one isOccupied reads: the point stays taken
    // for its prevention delay, so groups send the next soldier elsewhere.
    m_lastSpawnTime = static_cast<float>(WorldPref::mWorldTime);
    return true;
}

// With a delay of 5 and a spawn at 100, the point is taken at 103 and free again at 105. A delay
// of 0 never holds it.
bool QZSpawnPoint::isOccupied(float) const
{
    const auto now = static_cast<float>(WorldPref::mWorldTime);
    // A spawn later than now belongs to a round before the clock's reset.
    return m_spawnPreventionDelay + m_lastSpawnTime > now && m_lastSpawnTime <= now;
}

// A bot gets 15 if either enter flag is set; a human gets 5, and only through m_enterOnSpawn. A
// result of 0 means that no vehicle is needed.
float QZSpawnPoint::enterRadius(bool ai, bool forActive) const
{
    const QZSpawnPointTemplate* t = spawnTemplate();
    if (forActive && t->m_aiEnterOnSpawn && ai)
        return kBotEnterRadius;
    if (t->m_enterOnSpawn)
        return ai ? kBotEnterRadius : kHumanEnterRadius;
    if (!forActive && t->m_aiEnterOnSpawn && ai)
        return kBotEnterRadius;
    return 0.0f;
}

bool QZSpawnPoint::getActive(bool ai, std::int32_t team)
{
    if (!m_enabled)
        return false;
    // The nearest object with armor, starting from the point itself, decides alone; armor further
    // up is not asked.
    for (IObject* o = this; o; o = o->m_parent) {
        auto* armor = static_cast<IArmor*>(o->queryComponent(IID_IArmor, IID_IArmor));
        if (armor) {
            if (armor->isCriticalDamaged())
                return false;
            break;
        }
    }
    if (IObject* root = getRootParent(this); root && (root->m_flags & (OF_DISABLED | kTowedFlag)))
        return false;
    const float radius = enterRadius(ai, true);
    if (radius <= 0.0f)
        return true;
    // A point that puts its player into a vehicle is usable only while a free position is in
    // reach.
    return findEntryPoint(getAbsolutePosition(), radius, team) != nullptr;
}

// Searches afresh instead of keeping what getActive found, so it can return null even after the
// point counted as active. The result is the topmost parent of the object found, not the part that
// holds the free position.
IObject* QZSpawnPoint::getObjectToEnter(bool ai, std::int32_t team)
{
    const float radius = enterRadius(ai, false);
    if (radius <= 0.0f)
        return nullptr;
    IObject* vehicle = findEntryPoint(getAbsolutePosition(), radius, team);
    return vehicle ? getRootParent(vehicle) : nullptr;
}

QZSpawnPoint* getQZSpawnPoint(ISpawnPoint* point)
{
    return dynamic_cast<QZSpawnPoint*>(point);
}

const QZSpawnPoint* getQZSpawnPoint(const ISpawnPoint* point)
{
    return dynamic_cast<const QZSpawnPoint*>(point);
}

} // namespace vorn::qz
