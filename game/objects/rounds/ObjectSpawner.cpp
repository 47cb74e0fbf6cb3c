/*
 * Spawns objects for a team into a fixed number of slots and watches them by id, since they can
 * vanish at any time. Each server update frees slots whose object is gone or destroyed, runs one
 * countdown for the first empty slot, and calls spawnObject() when it ends. A successful spawn
 * sets the next delay and may start a hold, which holdStep() then renews each working update until
 * it releases the object. The slots, m_lastSpawned and the countdown tie these steps together, and
 * reset() returns them to the template's starting values.
 */
#include "game/objects/rounds/ObjectSpawner.h"

#include <cmath>
#include <sstream>

#include "engine/WorldObjTemplVehicle/Engine.h"
#include "engine/world/cameras/CameraSupport.h"
#include "engine/world/faces/IObjectManager.h"
#include "engine/world/faces/IObjectTemplate.h"
#include "engine/world/faces/IPlayerControlObject.h"
#include "engine/world/faces/IPlayerManager.h"
#include "engine/world/physics/Physics.h"
#include "engine/world/module/WorldIds.h"
#include "engine/world/objects/WorldUtils.h"
#include "engine/world/module/WorldWrappers.h"
#include "game/objects/services/GameModeRules.h"
#include "game/objects/services/IEventLog.h"
#include "game/objects/services/IGame.h"
#include "game/objects/services/SpawnPointManagerFace.h"
#include "game/objects/templates/GameTemplateIds.h"

namespace vorn::mox2::world {

namespace {

constexpr int kCustomCombatMode = 5;
constexpr int kPreGameStatus = 3;
// Set on a template that a spawner may place only once.
constexpr std::uint32_t kNoRespawnTemplateFlag = 0x100;

bool onServer()
{
    return qz::game && qz::game->queryInterface(qz::IID_IGameServer);
}

IArmor* ownArmorOf(IObject* object)
{
    return object ? static_cast<IArmor*>(object->queryComponent(IID_IArmor, IID_IArmor)) : nullptr;
}

// Starts with the object itself and climbs through its parents, so a part finds the armor of the
// vehicle it belongs to.
IArmor* armorAtOrAbove(IObject* object)
{
    for (; object; object = object->m_parent)
        if (IArmor* armor = ownArmorOf(object))
            return armor;
    return nullptr;
}

IPlayerControlObject* controlAtOrAbove(IObject* object)
{
    for (; object; object = object->m_parent)
        if (auto* pco = static_cast<IPlayerControlObject*>(object->queryInterface(IID_IPlayerControlObject)))
            return pco;
    return nullptr;
}

// Negative ids mean no object, so an empty slot or an unset m_lastSpawned can be passed in
// directly.
IObject* objectById(int id)
{
    return id >= 0 ? getObjectFromEitherGrid(static_cast<unsigned int>(id)) : nullptr;
}

// Writes the team into the object's replicated byte, apart from the team its control object holds.
// Null and objects of other kinds are ignored.
void setCarriedTeam(IObject* object, int team)
{
    if (auto* simple = dynamic_cast<SimpleObject*>(object))
        simple->m_replicatedByte = static_cast<std::uint8_t>(team);
}

} // namespace

std::uint32_t ObjectSpawnerTemplate::getClassID() const
{
    return CID_ObjectSpawnerTemplate;
}

void* ObjectSpawnerTemplate::queryImplementation(unsigned int classId)
{
    if (classId == CID_ObjectSpawnerTemplate)
        return this;
    if (classId == CID_SimpleObjectTemplate || classId == CID_ObjectTemplate)
        return SimpleObjectTemplate::queryImplementation(classId);
    return nullptr;
}

IObject* ObjectSpawnerTemplate::createObject() const
{
    return new ObjectSpawner(this);
}

bool ObjectSpawnerTemplate::preCache() const
{
    if (SimpleObjectTemplate::preCache())
        return false;
    if (!objectTemplateManager)
        return true;
    for (const auto& [team, name] : m_objectTemplates)
        if (IObjectTemplate* t = objectTemplateManager->getTemplate(name))
            t->preCache();
    if (!m_effectOnSpawn.empty())
        if (IObjectTemplate* effect = objectTemplateManager->getTemplate(m_effectOnSpawn))
            effect->preCache();
    return true;
}

void ObjectSpawnerTemplate::setObjectTemplate(unsigned int team, std::string name)
{
    // The rules are asked only if the game exists and is in this mode when the name is set;
    // otherwise the name is stored as given.
    if (qz::game && static_cast<int>(qz::game->getGamePlayMode()) == kCustomCombatMode)
        if (qz::IGameModeRules* rules = qz::getGameModeRules(); rules && !rules->changeVehicle(name))
            return;
    m_objectTemplates.emplace(team, std::move(name));
}

std::string ObjectSpawnerTemplate::getObjectTemplate() const
{
    std::string out;
    for (const auto& [team, name] : m_objectTemplates)
        out += name + "\n";
    return out;
}

ObjectSpawner::ObjectSpawner(const ObjectSpawnerTemplate* t)
    : SimpleObject(t), m_active(t->getActiveAtStart()), m_team(t->getTeam()), m_startTeam(t->getTeam()),
      m_remainingSpawns(t->getNrOfObjectToSpawn()), m_spawnOffset(t->getSpawnOffset()), m_holding(t->getHoldObject())
{
    m_countdown = t->getSpawnDelayAtStart();
    // Elsewhere than on a server the slots, the spawn templates and the effect stay empty.
    if (!onServer())
        return;
    if (objectTemplateManager) {
        if (!t->getEffectOnSpawn().empty())
            m_spawnEffect = objectTemplateManager->getTemplate(t->getEffectOnSpawn());
        // A name without a template is left out, and spawnObject() then fails for that team.
        for (const auto& [team, name] : t->getObjectTemplates())
            if (IObjectTemplate* spawned = objectTemplateManager->getTemplate(name))
                m_spawnTemplates.emplace(team, spawned);
    }
    // A count below one would leave nothing to spawn into.
    m_slots.assign(static_cast<std::size_t>(std::max(0, t->getMaxNrOfObjectSpawned())), -1);
    updateFlags(OF_HAS_UPDATE, OF_VISIBLE);
    if (m_active)
        m_countdown = t->getSpawnDelayAtStart();
}

ObjectSpawner::~ObjectSpawner()
{
    unregister();
}

void ObjectSpawner::init()
{
    SimpleObject::init();
    if (objectManager) {
        objectManager->addObjectSpawner(this);
        m_registered = true;
    }
}

void ObjectSpawner::unregister()
{
    // destroy() and the destructor both come through here; m_registered keeps the second call from
    // removing the spawner from the object manager again.
    if (m_registered && objectManager)
        objectManager->removeObjectSpawner(this);
    m_registered = false;
    if (m_osId != -1)
        if (qz::ISpawnPointManagerFace* manager = qz::getSpawnPointManagerFace())
            manager->removeObjectSpawner(this);
    // The spawned objects are not destroyed with their spawner, only woken if they have physics.
    for (int& slot : m_slots) {
        if (IObject* object = objectById(slot))
            if (object->m_physicsNode)
                object->m_physicsNode->setIsAwake();
    }
}

void ObjectSpawner::destroy()
{
    unregister();
    // Without this the last vehicle would stay marked as held by a spawner that no longer exists.
    if (IPlayerControlObject* pco = controlAtOrAbove(objectById(m_lastSpawned)))
        pco->setObjectSpawnerHolding(false);
    SimpleObject::destroy();
}

// At most one empty slot is worked on per update, so the countdown falls by dt once however many
// slots are empty. A slot freed in this pass is not refilled before the next update.
void ObjectSpawner::handleUpdate(float dt, unsigned int)
{
    if (!onServer() || !m_active || m_remainingSpawns == 0)
        return;
    const float radius = spawnerTemplate()->getRadius();
    bool emptyHandled = false;
    for (int& slot : m_slots) {
        if (slot != -1) {
            IObject* object = objectById(slot);
            IArmor* armor = ownArmorOf(object);
            // Only the object's own armor counts here. An object without armor keeps its slot
            // until it is gone.
            if (!object || (armor && armor->isDestroyed()))
                slot = -1;
            continue;
        }
        if (emptyHandled)
            continue;
        emptyHandled = true;
        IObject* last = objectById(m_lastSpawned);
        // Forget an id whose object has vanished, so that it cannot match another object later.
        if (m_lastSpawned != -1 && !last)
            m_lastSpawned = -1;
        IArmor* lastArmor = ownArmorOf(last);
        const bool lastDestroyed = lastArmor && lastArmor->isDestroyed();
        const float distanceSquared =
            last ? (last->getAbsolutePosition() - getAbsolutePosition()).lengthSquared() : 0.0f;
        // With radius 5, an intact vehicle 4 away (16 <= 25) stops the clock, and one 6 away (36)
        // lets it run. This matters when there are several slots: the next vehicle waits until the
        // last one has left the place.
        if (m_countdown > 0.0f) {
            // A vehicle standing intact at its place keeps the next one waiting.
            if (!(last && !lastDestroyed && distanceSquared <= radius * radius))
                m_countdown -= dt;
            continue;
        }
        // A wreck still on the spot is cleared before the new object appears there; one farther
        // off is left alone.
        if (last && lastDestroyed && distanceSquared < radius * radius)
            qz::game->destroyObject(last);
        if (getHasUseButton() && !m_useRequested)
            continue;
        // A failed attempt stores -1 in both. The countdown has already run out and is not set
        // anew, so the next update tries again.
        slot = m_lastSpawned = spawnObject();
    }
    // Runs after the slots, so an object spawned in this update is held at once.
    if (m_holding)
        holdStep();
    // A request lives for one working update: pressing use while the countdown still runs does not
    // reserve the next vehicle.
    m_useRequested = false;
}

// Either pins the last spawned object to the spawner for this update or lets it go for good. Both
// ways give it the carrier's speed, so it neither slides on a moving deck nor stops dead when
// released.
void ObjectSpawner::holdStep()
{
    IObject* held = objectById(m_lastSpawned);
    if (!held)
        return;
    bool release = false;
    if (IArmor* armor = armorAtOrAbove(held); armor && armor->isDestroyed()) {
        release = true;
    } else {
        IObject* engineObject = nullptr;
        getEngineFromChildsAndSiblings(held, engineObject);
        // An object without an engine, or whose engine has no physics, is released at once.
        // Throttle counts in both directions: 0.05 keeps the hold, while 0.5 and -0.5 end it.
        auto* engine = dynamic_cast<Engine*>(engineObject);
        // The driver pulling away ends the hold.
        release = !engine || !engine->m_physicsNode || std::fabs(engine->m_accumulatedThrottle) >= 0.1f;
    }
    const Vec3 speed = carrierSpeed(held->getAbsolutePosition());
    IObject* carrier = getRootParent(this);
    IPlayerControlObject* carrierControl =
        carrier != this ? static_cast<IPlayerControlObject*>(carrier->queryInterface(IID_IPlayerControlObject))
                        : nullptr;
    if (!release) {
        if (held->m_physicsNode) {
            // The reset comes before the speed, so that the carrier's motion is what the node is
            // left with.
            held->m_physicsNode->reset();
            held->m_physicsNode->setPositionalSpeed(speed);
        }
        Mat4 place = getAbsoluteTransformation();
        // The offset is added along the world axes and does not turn with the spawner, just as in
        // spawnObject().
        place.setPosition(place.getPosition() + m_spawnOffset);
        held->setAbsoluteTransformation(place);
        if (carrierControl)
            setCarriedTeam(held, carrierControl->getTeam());
        return;
    }
    // Clearing this first ends the hold for later updates; it starts again only with a new spawn
    // attempt or a reset.
    m_holding = false;
    if (held->m_physicsNode) {
        held->m_physicsNode->setSleepiness(0);
        held->m_physicsNode->setPositionalSpeed(speed);
    }
    if (IPlayerControlObject* pco = controlAtOrAbove(held))
        pco->setObjectSpawnerHolding(false);
    // The carrier's team was lent for the time of the hold only.
    setCarriedTeam(held, 0);
}

Vec3 ObjectSpawner::carrierSpeed(const Vec3& position) const
{
    // A spawner that is its own root stands on no carrier and gets zero speed, as does one whose
    // carrier has no physics.
    IObject* carrier = getRootParent(this);
    if (carrier == this || !carrier->m_physicsNode)
        return Vec3(0.0f, 0.0f, 0.0f);
    return carrier->m_physicsNode->getTangentSpeed(position);
}

// Every way out sets m_holding from the template again, so a hold that ended with the last vehicle
// does not carry over to the next. After a failure m_lastSpawned becomes -1 in handleUpdate(), and
// holdStep() finds nothing to hold.
int ObjectSpawner::spawnObject()
{
    const ObjectSpawnerTemplate* t = spawnerTemplate();
    // There is no fallback to another team: with a template for team 1 only, a spawner set to team
    // 2 spawns nothing.
    auto found = m_spawnTemplates.find(static_cast<unsigned int>(m_team));
    if (found == m_spawnTemplates.end() || !qz::game) {
        m_holding = t->getHoldObject();
        return -1;
    }
    const IObjectTemplate* spawned = found->second;
    Vec3 position = getAbsolutePosition() + m_spawnOffset;
    float ground = 0.0f;
    // Raises only positions below the terrain: at height 10 over ground at 12 the object appears
    // at 12.5, while 12.1 stays as it is. Where no terrain height is found, the position is kept.
    if (!m_allowSpawningBelowGround && terrainHeight(position.x, position.z, ground) && ground > position.y)
        position.y = ground + 0.5f;
    // m_hasSpawned is not cleared by reset(), so such a template is placed once in the spawner's
    // whole life.
    if ((spawned->getFlags() & kNoRespawnTemplateFlag) && m_hasSpawned) {
        m_holding = t->getHoldObject();
        return -1;
    }
    const Vec3 rotation = getRotation(getAbsoluteTransformation());
    IObject* object = qz::game->spawnObject(spawned, position, rotation);
    if (!object) {
        m_holding = t->getHoldObject();
        return -1;
    }
    m_hasSpawned = true;
    // Only a positive count runs down. The default of -1 never reaches 0, the value at which
    // handleUpdate() stops, and so means no limit.
    if (m_remainingSpawns > 0)
        --m_remainingSpawns;
    calcSpawnDelay();
    // Team, hold mark and event log apply only to objects with a control object at or above them;
    // others are spawned without these.
    if (IPlayerControlObject* pco = controlAtOrAbove(object)) {
        pco->setObjectSpawnerId(static_cast<int>(m_id));
        pco->setTimeToLiveUnused(t->getTimeToLive());
        if (t->getTeamOnVehicle()) {
            pco->setTeam(m_team);
            if (object->m_aiObject)
                object->m_aiObject->setSide(m_team);
        }
        if (t->getHoldObject()) {
            pco->setObjectSpawnerHolding(true);
            IObject* carrier = getRootParent(this);
            if (carrier != this)
                if (auto* carrierControl =
                        static_cast<IPlayerControlObject*>(carrier->queryInterface(IID_IPlayerControlObject)))
                    setCarriedTeam(object, carrierControl->getTeam());
        }
        if (qz::IEventLog* log = qz::eventLog()) {
            log->beginEvent("createVehicle", nullptr);
            log->addEventParam("type", spawned->getName());
            log->addEventParam("team", m_team);
            log->endEvent();
        }
    }
    if (getHasUseButton())
        if (auto* server = static_cast<qz::IGameServer*>(qz::game->queryInterface(qz::IID_IGameServer)))
            server->triggerObjectSpawner(m_id);
    m_holding = t->getHoldObject();
    return static_cast<int>(object->m_id);
}

// Runs from the longest delay on an empty server to the shortest on a full one. With delays of 30
// and 60 and 16 of 64 players the share is 0.25, giving 30 + 0.75 * 30 = 52.5 seconds.
void ObjectSpawner::calcSpawnDelay()
{
    const ObjectSpawnerTemplate* t = spawnerTemplate();
    const int players = playerManager ? playerManager->getNumberOfPlayers() : 0;
    const int most = qz::game ? qz::game->getMaxNrOfPlayers() : 0;
    // A server without room counts as empty.
    const float share = most > 0 ? static_cast<float>(players) / static_cast<float>(most) : 0.0f;
    m_countdown = t->getMinSpawnDelay() + (1.0f - share) * (t->getMaxSpawnDelay() - t->getMinSpawnDelay());
}

void ObjectSpawner::setActive(bool on)
{
    m_active = on;
    // The exact comparison detects a countdown still at its start value. That first delay is kept;
    // any other is replaced by a fresh one, whether the spawner is switched on or off.
    if (m_countdown != spawnerTemplate()->getSpawnDelayAtStart())
        calcSpawnDelay();
}

void ObjectSpawner::setTeam(int team)
{
    m_team = team;
    // Before the game starts, a new team also becomes the one reset() returns to. A change during
    // play lasts only until the next reset.
    if (qz::game && static_cast<int>(qz::game->getGameStatus()) == kPreGameStatus) {
        m_startTeam = team;
        m_countdown = spawnerTemplate()->getSpawnDelayAtStart();
    }
}

void ObjectSpawner::setOSId(int id)
{
    // Ids of zero and below are stored but not entered with the spawn point manager.
    if (id > 0)
        if (qz::ISpawnPointManagerFace* manager = qz::getSpawnPointManagerFace())
            manager->addObjectSpawner(static_cast<std::uint32_t>(id), this);
    m_osId = id;
}

// Forgets the spawned objects without destroying them, so vehicles left from before no longer fill
// slots or hold up the countdown.
void ObjectSpawner::reset()
{
    const ObjectSpawnerTemplate* t = spawnerTemplate();
    m_active = t->getActiveAtStart();
    m_lastSpawned = -1;
    m_remainingSpawns = t->getNrOfObjectToSpawn();
    m_holding = t->getHoldObject();
    m_team = m_startTeam;
    for (int& slot : m_slots)
        slot = -1;
    if (m_active)
        m_countdown = t->getSpawnDelayAtStart();
}

void ObjectSpawner::playEffectOnObjectSpawner()
{
    // The effect is looked up only on a server, so elsewhere this plays nothing.
    if (m_spawnEffect && qz::game)
        qz::game->playEffect(m_spawnEffect->getName(), getAbsolutePosition(), Vec3(0.0f, 1.0f, 0.0f));
}

unsigned int ObjectSpawner::getHoldObjectId()
{
    // With nothing held, -1 becomes the largest unsigned value, and callers must take that as no
    // object.
    return static_cast<unsigned int>(m_holding ? m_lastSpawned : -1);
}

void getEngineFromChildsAndSiblings(IObject* object, IObject*& engine)
{
    // Cleared on every entry, also in the recursion. That is why the child search below runs only
    // while nothing is found: it would otherwise wipe out an engine found among the siblings.
    engine = nullptr;
    if (!object)
        return;
    if (object->m_template && object->m_template->getClassID() == CID_EngineTemplate) {
        engine = object;
        return;
    }
    getEngineFromChildsAndSiblings(object->m_nextSibling, engine);
    if (!engine)
        getEngineFromChildsAndSiblings(object->getChild(), engine);
}

} // namespace vorn::mox2::world
