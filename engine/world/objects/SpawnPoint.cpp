/*
 * Puts objects at marked places, picks among those places, and ties entry points to the control
 * object that decides whether a player may get in. A spawn point stamps the time of a successful
 * spawn, and the manager's searches test that stamp through isOccupied, so spawn and the searches
 * have to be given the same clock. The manager holds bare pointers ordered by spawn id.
 */
#include "engine/world/objects/SpawnPoint.h"

#include <cstdlib>
#include <limits>
#include <vector>

#include "core/classes/ClassFactory.h"
#include "engine/world/objects/Bundle.h"
#include "engine/world/cameras/CameraSupport.h"

namespace vorn::mox2::world {

// Spawn points.

void* SpawnPointTemplate::queryImplementation(unsigned int classId)
{
    if (classId == CID_SpawnPointTemplate)
        return this;
    return SimpleObjectTemplate::queryImplementation(classId);
}

IObject* SpawnPointTemplate::createObject() const
{
    return new SpawnPoint(this);
}

// The last spawn time starts at minus the delay, so a new point is free from time 0: with a delay
// of 5, -5 + 5 > 0 is false.
SpawnPoint::SpawnPoint(const SpawnPointTemplate* t)
    : SimpleObject(t), m_aiMovingSpawn(t->getAIMovingSpawn()), m_aiSpawnIfVehicles(t->getAISpawnIfVehicles()),
      m_spawnRotation(t->getSpawnRotation()), m_creationSpawnPosition(getAbsolutePosition() + t->getSpawnPositionOffset()),
      m_spawnPositionOffset(t->getSpawnPositionOffset()), m_spawnPreventionDelay(t->getSpawnPreventionDelay()),
      m_spawnId(t->getSpawnId()), m_lastSpawnTime(-t->getSpawnPreventionDelay())
{
    updateFlags(0, OF_VISIBLE);
}

// Both bases lead to IBase, so the casts name the face that is meant. An id not listed gives null
// without asking SimpleObject.
IBase* SpawnPoint::queryInterface(unsigned int iid) const
{
    if (iid == IID_IBase || iid == IID_IObject)
        return static_cast<IObject*>(const_cast<SpawnPoint*>(this));
    if (iid == IID_ISpawnPoint)
        return static_cast<ISpawnPoint*>(const_cast<SpawnPoint*>(this));
    return nullptr;
}

void SpawnPoint::setAbsolutePosition(const Vec3& position)
{
    Vec3 p = position;
    float ground = 0.0f;
    const auto* t = static_cast<const SpawnPointTemplate*>(m_template);
    // Without a terrain height the position stays as given. With ground at 10, a height of 8
    // becomes 10.5, while exactly 10 is kept.
    if (!t->getAllowSpawningBelowGround() && terrainHeight(p.x, p.z, ground) && p.y < ground)
        p.y = ground + 0.5f;
    SimpleObject::setAbsolutePosition(p);
}

bool SpawnPoint::spawn(IObject* object, float time)
{
    if (!object)
        return false;
    // With a delay of 5 and a spawn at 10, time 14 is refused and 15 is allowed. A refusal leaves
    // the stamp alone, so failed tries do not prolong the wait.
    if (m_spawnPreventionDelay > time - m_lastSpawnTime)
        return false;
    m_lastSpawnTime = time;
    object->setAbsolutePosition(getAbsolutePosition());
    // Read after the move, so that the matrix written back holds the new position. For an object
    // with a parent the spawn rotation is relative to that parent.
    Mat4 m = object->m_parent ? object->getRelativeTransformation() : object->getAbsoluteTransformation();
    setRotationFromAngles(m, m_spawnRotation);
    if (object->m_parent)
        object->setRelativeTransformation(m);
    else
        object->setAbsoluteTransformation(m);
    return true;
}

// The standard manager.

SpawnPointManager::SpawnPointManager() : m_random([] { return std::rand(); }) {}

IBase* SpawnPointManager::create(unsigned int iid, IBase* outer)
{
    return ClassFactory<SpawnPointManager>::create(iid, outer);
}

IBase* SpawnPointManager::queryInterface(unsigned int iid) const
{
    if (iid == IID_IBase || iid == IID_ISpawnPointManager)
        return const_cast<SpawnPointManager*>(this);
    return nullptr;
}

bool SpawnPointManager::add(ISpawnPoint* spawnPoint)
{
    // getNearest needs a position, hence the test for the object face. A second point with the
    // same id replaces the first.
    if (!spawnPoint || !spawnPoint->queryInterface(IID_IObject))
        return false;
    m_spawnPoints[static_cast<std::uint32_t>(spawnPoint->getSpawnId())] = spawnPoint;
    return true;
}

bool SpawnPointManager::remove(const ISpawnPoint* spawnPoint)
{
    if (!spawnPoint)
        return false;
    auto it = m_spawnPoints.find(static_cast<std::uint32_t>(spawnPoint->getSpawnId()));
    // A point that was replaced under its id must not remove its successor, so the stored pointer
    // has to match.
    if (it == m_spawnPoints.end() || it->second != spawnPoint)
        return false;
    m_spawnPoints.erase(it);
    return true;
}

ISpawnPoint* SpawnPointManager::remove(unsigned int id)
{
    auto it = m_spawnPoints.find(id);
    if (it == m_spawnPoints.end())
        return nullptr;
    ISpawnPoint* spawnPoint = it->second;
    m_spawnPoints.erase(it);
    return spawnPoint;
}

ISpawnPoint* SpawnPointManager::getById(unsigned int id) const
{
    auto it = m_spawnPoints.find(id);
    return it == m_spawnPoints.end() ? nullptr : it->second;
}

ISpawnPoint* SpawnPointManager::getNearest(const Vec3& position, float time) const
{
    ISpawnPoint* best = nullptr;
    float bestDistance = std::numeric_limits<float>::max();
    for (const auto& [id, spawnPoint] : m_spawnPoints) {
        if (spawnPoint->isOccupied(time))
            continue;
        const auto* object = static_cast<const IObject*>(spawnPoint->queryInterface(IID_IObject));
        if (!object)
            continue;
        const float distance = (object->getAbsolutePosition() - position).lengthSquared();
        // Squared distances compare like real ones and spare the root. Of two equally near points
        // the first in id order stays.
        if (bestDistance > distance) {
            bestDistance = distance;
            best = spawnPoint;
        }
    }
    return best;
}

ISpawnPoint* SpawnPointManager::getNearest(const IObject* object, float time) const
{
    return object ? getNearest(object->getAbsolutePosition(), time) : nullptr;
}

ISpawnPoint* SpawnPointManager::getRandom(float time) const
{
    std::vector<ISpawnPoint*> free;
    for (const auto& [id, spawnPoint] : m_spawnPoints)
        if (!spawnPoint->isOccupied(time))
            free.push_back(spawnPoint);
    if (free.empty())
        return nullptr;
    const int draw = m_random();
    const auto count = static_cast<unsigned>(free.size());
    // The unsigned cast keeps the index in range when the source returns a negative number: with 4
    // free points, -1 becomes 4294967295 and gives index 3.
    return free[static_cast<unsigned>(draw) % count];
}

// Entry points.

void* EntryPointTemplate::queryImplementation(unsigned int classId)
{
    if (classId == CID_EntryPointTemplate)
        return this;
    return SimpleObjectTemplate::queryImplementation(classId);
}

IObject* EntryPointTemplate::createObject() const
{
    return new EntryPoint(this);
}

EntryPoint::EntryPoint(const EntryPointTemplate* t) : SimpleObject(t)
{
    updateFlags(OF_HAS_UPDATE, 0);
}

IBase* EntryPoint::queryInterface(unsigned int iid) const
{
    if (iid == IID_IBase || iid == IID_IObject)
        return static_cast<IObject*>(const_cast<EntryPoint*>(this));
    if (iid == IID_IEntryPointObject)
        return static_cast<IEntryPointObject*>(const_cast<EntryPoint*>(this));
    return nullptr;
}

void EntryPoint::handleUpdate(float, unsigned int)
{
    if (m_linked)
        return;
    // The search runs once, whatever it finds, so the control object has to be in place above
    // before the first update.
    m_linked = findPlayerControlObject(this);
    updateFlags(0, OF_HAS_UPDATE);
}

// An unlinked entry point has nothing to ask and accepts. The seat argument is not written.
bool EntryPoint::enter(IPlayer*, int&)
{
    return !m_linked || !m_linked->isOccupied();
}

} // namespace vorn::mox2::world
