/*
 * Keeps the hit points of one world object and carries out what their changes cause: destruction,
 * messages, explosions, damage effects and credit for the kill. setHitPoints, damage and heal work
 * out a new value, let status compare it with the old one, and only then store it. The periodic
 * update applies water, critical and upside-down losses through the game server, refreshes the
 * visible effect and ages the recent collisions and the last hitter. Armours live in blocks of one
 * shared pool, which opens in initMemory and outlasts closeMemory until the last block is
 * returned.
 */
#include "game/QZMaterialSystem/Armor.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <new>

#include "core/memory/IMemoryPool.h"
#include "engine/geometry/module/GeometryModule.h"
#include "engine/geometry/faces/ITerrain.h"
#include "engine/world/cameras/CameraSupport.h"
#include "engine/world/faces/IObject.h"
#include "engine/world/faces/IObjectTemplate.h"
#include "engine/world/faces/IPlayerControlObject.h"
#include "engine/world/faces/IPlayerManager.h"
#include "engine/world/physics/PhysicsIds.h"
#include "game/objects/services/DriverServices.h"
#include "game/objects/services/IGame.h"
#include "game/objects/services/QZPlayer.h"

namespace vorn::mox2::world {

namespace {

// Hit points at or below this count as none.
constexpr float kNoHitPoints = 0.001f;
// Caps setMaxHitPoints only: setHitPoints(200) still raises the maximum to 200.
constexpr float kMaxSetMaxHitPoints = 128.0f;
// Ground materials are the terrain's: 15 and below.
constexpr int kLastGroundMaterial = 15;
constexpr int kWaterMaterial = 1;
constexpr float kLastHitMemory = 2.0f;
constexpr float kColListLifetime = 1.0f;
constexpr float kWaterDamageInterval = 1.0f;
constexpr float kUpSideDownDot = 0.3f;
constexpr int kBlocksPerChunk = 128;

// Stands in for a missing table, so that m_damageEffects is never null.
const DamageEffectMap kNoEffects;

IMemoryPool* g_pool = nullptr;
// Raised in operator new and lowered in operator delete; it decides who releases the pool,
// closeMemory or the last delete.
int g_liveArmors = 0;
// close came while armours were alive: the last one releases the pool.
bool g_releasePending = false;

void releasePool()
{
    if (g_pool)
        g_pool->release();
    g_pool = nullptr;
    g_releasePending = false;
}

// Blocks are handed out between the module's init and close only.
bool poolOpen()
{
    return g_pool && !g_releasePending;
}

// Turns negative and tiny values into exactly zero: both -5 and 0.0005 become 0.
float clampNoHitPoints(float hp)
{
    return hp <= kNoHitPoints ? 0.0f : hp;
}

// Null when there is no game or the game does not answer the server interface. damage, heal and
// the losses in update then do nothing, while setHitPoints still works.
qz::IGameServer* gameServer()
{
    return qz::game ? static_cast<qz::IGameServer*>(qz::game->queryInterface(qz::IID_IGameServer)) : nullptr;
}

} // namespace

// Keeps a pointer to the caller's table, not a copy, so the table must outlive the armour.
Armor::Armor(const DamageEffectMap& effects) : m_damageEffects(&effects) {}

Armor::Armor() : m_damageEffects(&kNoEffects) {}

Armor::~Armor() = default;

void* Armor::operator new(std::size_t size)
{
    // Blocks are exactly sizeof(Armor), so a larger derived class is refused rather than written
    // past its block.
    if (!poolOpen() || size > sizeof(Armor))
        throw std::bad_alloc();
    void* block = g_pool->alloc(static_cast<unsigned>(size));
    if (!block)
        throw std::bad_alloc();
    ++g_liveArmors;
    return block;
}

void Armor::operator delete(void* block)
{
    if (!block || !g_pool)
        return;
    g_pool->free(block);
    // The block goes back before the count drops, because releasing the pool may follow at once.
    if (--g_liveArmors == 0 && g_releasePending)
        releasePool();
}

void Armor::initMemory()
{
    // Opening again while old armours are still alive cancels the pending release and keeps their
    // pool, so their blocks stay valid.
    g_releasePending = false;
    if (!g_pool)
        g_pool = createMemoryPool("Armor", static_cast<int>(sizeof(Armor)),
                                  static_cast<int>(sizeof(Armor)) * kBlocksPerChunk, false, 0);
}

void Armor::closeMemory()
{
    if (g_liveArmors == 0)
        releasePool();
    else
        g_releasePending = true;
}

IBase* Armor::create(unsigned int iid, IBase* outer)
{
    if (outer || !poolOpen())
        return nullptr;
    auto* armor = new Armor();
    IBase* face = armor->queryInterface(iid);
    // No caller receives a pointer when the interface is unknown, so the new armour has to be
    // released here.
    if (!face)
        armor->release();
    return face;
}

// Null while the pool is closed; checking first keeps operator new from throwing in that case.
IArmor* ArmorFactory::createArmor(const DamageEffectMap& effects)
{
    return poolOpen() ? new Armor(effects) : nullptr;
}

IBase* Armor::queryInterface(unsigned int iid) const
{
    if (iid == IID_IBase || iid == IID_IArmor)
        return const_cast<Armor*>(this);
    return nullptr;
}

// Goes through the setters so that their side rules apply: the two delays also set their restart
// values, and the critical loss is ignored on destroyed armour. Hit points and their maximum are
// not part of the settings.
void Armor::setSettings(const ArmorSettings& s)
{
    setDamageMod(s.damageMod);
    setDamageFromWater(s.damageFromWater);
    setSpeedMod(s.speedMod);
    setCriticalDamage(s.criticalDamage);
    setAngleMod(s.angleMod);
    setExplosionRadius(s.explosionRadius);
    setExplosionMaterial(s.explosionMaterial);
    setExplosionDamage(s.explosionDamage);
    setExplosionForce(s.explosionForce);
    setExplosionForceMod(s.explosionForceMod);
    setExplosionForceMax(s.explosionForceMax);
    setHpLostWhileCriticalDamage(s.hpLostWhileCriticalDamage);
    setHpLostWhileUpSideDown(s.hpLostWhileUpSideDown);
    setHpLostWhileDamageFromWater(s.hpLostWhileDamageFromWater);
    setCanBeRepairedAndDestroyed(s.canBeRepairedAndDestroyed);
    setWaterDamageDelay(s.waterDamageDelay);
    setHpLostWhileDamageFromDeepWater(s.hpLostWhileDamageFromDeepWater);
    setDamageFromDeepWater(s.damageFromDeepWater);
    setDeepWaterLevel(s.deepWaterLevel);
    setDeepWaterDamageDelay(s.deepWaterDamageDelay);
}

void Armor::setMaxHitPoints(float hp)
{
    m_maxHitPoints = std::min(hp, kMaxSetMaxHitPoints);
}

void Armor::setHitPoints(float hp)
{
    if (m_destroyed && !m_canBeRepairedAndDestroyed)
        return;
    // A value that is no number would stick: every later change derives from it.
    if (!std::isfinite(hp))
        return;
    const float next = clampNoHitPoints(hp);
    // status reads the old value from m_hitPoints, so the new one may be stored only afterwards.
    status(next);
    m_hitPoints = next;
    if (next > m_maxHitPoints)
        m_maxHitPoints = next;
}

// Destroyed armour takes no more damage, which also keeps later hits from setting off the
// destruction again. With 10 points left, 9.9995 of damage leaves about 0.0005, which is clamped
// to 0 and destroys.
void Armor::damage(float amount)
{
    if (m_destroyed || !gameServer() || !std::isfinite(amount))
        return;
    const float next = clampNoHitPoints(m_hitPoints - amount);
    status(next);
    m_hitPoints = next;
}

void Armor::heal(float amount)
{
    if ((m_destroyed && !m_canBeRepairedAndDestroyed) || !gameServer() || !std::isfinite(amount))
        return;
    // Healing stops at the maximum: 90 plus 20 with a maximum of 100 gives 100.
    const float next = clampNoHitPoints(std::min(m_hitPoints + amount, m_maxHitPoints));
    status(next);
    m_hitPoints = next;
}

void Armor::setWaterDamageDelay(float seconds)
{
    m_waterDamageDelay = seconds;
    // The running countdown and its restart value are set together; update goes back to the
    // restart value whenever the object is out of the water.
    m_waterDamageDelayStart = seconds;
}

void Armor::setDeepWaterDamageDelay(float seconds)
{
    m_deepWaterDamageDelay = seconds;
    m_deepWaterDamageDelayStart = seconds;
}

void Armor::setHpLostWhileCriticalDamage(float hp)
{
    if (!m_destroyed)
        m_hpLostWhileCriticalDamage = hp;
}

void Armor::setLastHitMaterialIndex(int material)
{
    if (m_destroyed)
        return;
    m_lastHitMaterialIndex = material;
    // Materials up to 15 are remembered twice, so a later hit by material 16 replaces the last hit
    // but leaves the last ground hit.
    if (material <= kLastGroundMaterial)
        m_lastGroundHitMaterialIndex = material;
    if (material == kWaterMaterial) {
        m_waterHit = true;
        // A soldier is in the water only while it swims.
        if (ISoldier* soldier = isSoldier() ? soldierOf(m_object) : nullptr)
            m_waterHit = soldier->isSwimming();
    }
}

// An id of -1 names nobody and leaves the remembered player and the remaining time alone. A real
// id is remembered for two seconds, which update counts down.
void Armor::setLastHitPlayer(int playerId)
{
    if (playerId == -1 || m_destroyed)
        return;
    m_lastHitPlayer = playerId;
    m_lastHitTimer = kLastHitMemory;
}

bool Armor::isSoldier() const
{
    return m_object && m_object->m_template && m_object->m_template->getClassID() == CID_QZSoldierTemplate;
}

bool Armor::nodeSleeping() const
{
    return m_object && m_object->m_physicsNode && m_object->m_physicsNode->isSleeping();
}

// Also stores the answer in m_inWater, which playEffect reads to choose the death effect. A
// surface exactly at the object's position does not count.
bool Armor::getCollisionWithWater()
{
    const geom::ITerrain* terrain = geom::terrainBase;
    if (!m_object || !terrain) {
        m_inWater = false;
        return false;
    }
    const Vec3& p = m_object->getAbsolutePosition();
    m_inWater = terrain->getWaterLevel(p.x, p.z, p.y) > p.y;
    return m_inWater;
}

void Armor::sendMessage(TemplateMessage message)
{
    if (m_object)
        m_object->handleMessage(message, nullptr);
}

void Armor::useDestroyedLod(bool on)
{
    // The levels of detail find the object's first LOD child and switch its
    // selector; without them no model changes.
    if (lodServices && m_object)
        lodServices->setUseDestroyedLod(m_object, on);
}

void Armor::creditDestruction()
{
    IPlayer* player = playerManager ? playerManager->getPlayerFromId(m_lastHitPlayer) : nullptr;
    qz::QZPlayer* record = qz::getQZPlayer(player);
    if (!record)
        return;
    if (!isSoldier() && m_object && m_object->m_template)
        record->addVehicleDestroyed(static_cast<std::int32_t>(m_object->m_template->getId()));
    qz::IDriverServices* driver = qz::getDriverServices();
    matchmaking::StatsRecorder* recorder = driver ? driver->getStatsRecorder() : nullptr;
    matchmaking::PlayerStats* stats = recorder ? recorder->getPlayerStats(m_lastHitPlayer) : nullptr;
    if (!stats)
        return;
    bool occupied = false;
    // The nearest player control object, starting with the object itself and going up its parents,
    // decides the answer, even when nobody occupies it.
    for (IObject* o = m_object; o; o = o->m_parent) {
        if (auto* control = static_cast<IPlayerControlObject*>(o->queryInterface(IID_IPlayerControlObject))) {
            occupied = control->getOccupingPlayer() != nullptr;
            break;
        }
    }
    stats->setExitTime(m_exitTime);
    stats->setOccupied(occupied);
    stats->addDestroyedVehicle();
}

// Acts only when the value crosses into another band: destroyed, critical or healthy. With a
// critical level of 20, going from 50 to 15 sends the critical message, 15 to 10 sends nothing, 15
// to 30 sends repaired and 30 to 0 destroys. A step up from zero counts as a crossing too, and it
// switches the destroyed model off.
void Armor::status(float next)
{
    const float old = m_hitPoints;
    const float crit = m_criticalDamage;
    m_sendingMessage = true;
    if (next <= kNoHitPoints) {
        // Set before the credit, the message and the explosion, so that damage reaching this
        // armour from within them returns at once.
        m_destroyed = true;
        m_criticalDamaged = true;
        creditDestruction();
        useDestroyedLod(true);
        sendMessage(TM_DESTROYED);
        if (m_explosionDamage > kNoHitPoints && qz::game && m_object)
            qz::game->handleExplosion(m_object->getAbsolutePosition(), m_explosionRadius, m_explosionMaterial,
                                      m_explosionDamage, m_lastHitPlayer, nullptr, -1, -1, m_explosionForce,
                                      m_object, 1.0f, m_lastHitCanTK, false);
    } else if (next <= crit && (old > crit || old <= kNoHitPoints)) {
        if (old <= kNoHitPoints)
            useDestroyedLod(false);
        sendMessage(TM_CRITICALLY_DAMAGED);
        m_destroyed = false;
        m_criticalDamaged = true;
        // update calls playEffect only while this is false, so revived armour needs it cleared to
        // show its effects again.
        m_deathEffectPlayed = false;
    } else if (next > crit && (old <= crit || old <= kNoHitPoints)) {
        if (old < kNoHitPoints)
            useDestroyedLod(false);
        sendMessage(TM_REPAIRED);
        m_destroyed = false;
        m_criticalDamaged = false;
        m_deathEffectPlayed = false;
    }
    m_sendingMessage = false;
}

// Hands the loss to the server's giveDamage instead of changing the hit points here.
void Armor::damageOverTime(float amount)
{
    if (qz::IGameServer* server = gameServer())
        server->giveDamage(m_object, amount, -1, -1, -1, Vec3(0.0f, 0.0f, 0.0f), -1, false, true);
}

int Armor::update(float dt)
{
    if (!m_object)
        return 1;
    const geom::ITerrain* terrain = geom::terrainBase;

    // Water contact reported since the last update counts for this one, then must be reported
    // anew. A sleeping node keeps the flag, so an object resting in water still counts as in it.
    m_inWater = m_waterHit;
    if (!nodeSleeping())
        m_waterHit = false;
    const Vec3 position = m_object->getAbsolutePosition();
    // With a deep water level of 2, an object at height 11 under a surface at 10 is in deep water,
    // since 10 is above 9. Deep water implies water, so both losses below can fall in the same
    // update.
    if (terrain && terrain->getWaterLevel(position.x, position.z, position.y) > position.y - m_deepWaterLevel) {
        m_inWater = true;
        m_inDeepWater = true;
    } else {
        m_inDeepWater = false;
    }

    if (!m_destroyed && gameServer()) {
        m_damageTimer += dt;
        // Losses are charged about once a second, scaled by the time really gathered: 1.25 seconds
        // at 4 points a second costs 5.
        if (m_damageTimer >= 1.0f) {
            if (!isSoldier()) {
                if (m_hitPoints <= m_criticalDamage && m_hpLostWhileCriticalDamage != 0.0f)
                    damageOverTime(m_damageTimer * m_hpLostWhileCriticalDamage);
                if (m_hpLostWhileUpSideDown > 0.01f && (m_collided || nodeSleeping()) && terrain) {
                    const Mat4& frame = m_object->getAbsoluteTransformation();
                    const Vec3 at = frame.getPosition();
                    Vec3 normal;
                    const float ground = terrain->getHeightAndNormal(at.x, at.z, normal);
                    // The ground must lie above the object's position less twice its bounding
                    // radius: at height 10 with radius 3, above 4.
                    const bool nearGround = ground > at.y - 2.0f * m_object->getBoundingRadius();
                    // Measured against the ground's normal, so a vehicle standing on a slope is
                    // not taken as overturned. For unit vectors, 0.3 is a tilt of roughly 72
                    // degrees.
                    if (nearGround && frame.getRow(1).dot(normal) < kUpSideDownDot)
                        damageOverTime(m_damageTimer * m_hpLostWhileUpSideDown);
                }
            }
            m_damageTimer = 0.0f;
        }
        if (m_inWater && m_damageFromWater) {
            // The first loss comes once the configured delay has run out, later ones a second
            // apart, each a fixed amount not scaled by time. Leaving the water restores the full
            // delay.
            m_waterDamageDelay -= dt;
            if (m_waterDamageDelay < 0.0f) {
                damageOverTime(m_hpLostWhileDamageFromWater);
                m_waterDamageDelay = kWaterDamageInterval;
            }
        } else {
            m_waterDamageDelay = m_waterDamageDelayStart;
        }
        if (m_inDeepWater && m_damageFromDeepWater) {
            m_deepWaterDamageDelay -= dt;
            if (m_deepWaterDamageDelay < 0.0f) {
                damageOverTime(m_hpLostWhileDamageFromDeepWater);
                m_deepWaterDamageDelay = kWaterDamageInterval;
            }
        } else {
            m_deepWaterDamageDelay = m_deepWaterDamageDelayStart;
        }
    }

    if (!m_deathEffectPlayed)
        playEffect();

    constexpr std::uint32_t slots = ColObjectList::kSlots;
    if (m_colList.head != m_colList.tail) {
        // Each timer counts from the expiry of the entry before it, so only the head's has to run
        // down.
        m_colList.timers[m_colList.head] -= dt;
        while (m_colList.head != m_colList.tail && m_colList.timers[m_colList.head] < 0.0f) {
            const float overshoot = m_colList.timers[m_colList.head];
            m_colList.objects[m_colList.head] = nullptr;
            m_colList.head = (m_colList.head + 1) % slots;
            // The time by which the head overran is taken from the next entry: -0.2 left over
            // turns 0.5 into 0.3.
            if (m_colList.head != m_colList.tail)
                m_colList.timers[m_colList.head] += overshoot;
        }
    }

    if (!m_collided)
        m_lastCollisionHeight = std::max(m_lastCollisionHeight, m_object->getAbsolutePosition().y);
    // Cleared only after the upside-down check and the height record above have read it; a
    // collision must set it again before the next update.
    m_collided = false;

    m_lastHitTimer -= dt;
    if (m_lastHitTimer < 0.0f) {
        m_lastHitTimer = 0.0f;
        m_lastHitPlayer = -1;
        m_lastHitCanTK = true;
    }
    return 1;
}

// Stores the new entry's time relative to those already present, so that it expires a second from
// now: with 0.7 seconds still listed it gets 0.3. An object added twice has two entries.
void Armor::addColObject(IObject* other)
{
    constexpr std::uint32_t slots = ColObjectList::kSlots;
    float present = 0.0f;
    for (std::uint32_t i = m_colList.head; i != m_colList.tail; i = (i + 1) % slots)
        present += m_colList.timers[i];
    m_colList.objects[m_colList.tail] = other;
    m_colList.timers[m_colList.tail] = std::max(kColListLifetime - present, 0.0f);
    m_colList.tail = (m_colList.tail + 1) % slots;
    // Equal head and tail mean an empty list, so a full ring drops its oldest entry and holds at
    // most one less than kSlots.
    if (m_colList.tail == m_colList.head)
        m_colList.head = (m_colList.head + 1) % slots;
}

bool Armor::isInColList(IObject* other)
{
    for (std::uint32_t i = m_colList.head; i != m_colList.tail; i = (i + 1) % ColObjectList::kSlots)
        if (m_colList.objects[i] == other)
            return true;
    return false;
}

// A positive key takes the first entry at or above it: with entries 25, 50 and 100, key 30 finds
// 50 and key 120 finds none. Zero and negative keys need an exact match or fall back to entry 0.
const DamageEffects* Armor::getEffect(int key) const
{
    const DamageEffectMap& table = *m_damageEffects;
    if (key <= 0) {
        auto found = table.find(key);
        if (found == table.end())
            found = table.find(0);
        return found == table.end() ? nullptr : &found->second;
    }
    const auto found = table.lower_bound(key);
    return found == table.end() ? nullptr : &found->second;
}

void Armor::playEffect()
{
    if (m_damageEffects->empty())
        return;
    int key = 0;
    // Living armour looks up its hit points rounded up, so 42.3 gives 43. Destroyed armour uses
    // zero or the negated material of the last hit, with -1, the negated water material, whenever
    // it is in water.
    if (m_hitPoints > kNoHitPoints) {
        const float up = std::ceil(m_hitPoints);
        // Converting a float beyond the int range is undefined, hence the cap; negating INT_MIN
        // below is avoided for the same reason.
        key = up >= static_cast<float>(INT_MAX) ? INT_MAX : static_cast<int>(up);
    } else {
        m_deathEffectPlayed = true;
        if (m_lastHitMaterialIndex == -1)
            key = 0;
        else if (m_inWater)
            key = -1;
        else
            key = m_lastHitMaterialIndex == INT_MIN ? INT_MAX : -m_lastHitMaterialIndex;
    }
    const DamageEffects* entry = getEffect(key);
    // While the hit points stay within one entry, its running effects are left alone instead of
    // being restarted.
    if (entry == m_currentEffect)
        return;
    if (m_currentEffect && m_object) {
        // Effects are remembered by id and searched among the children, so one that has already
        // gone is simply not found.
        for (const std::uint32_t id : m_effectObjectIds) {
            for (IObject* child = m_object->m_firstChild; child; child = child->m_nextSibling) {
                if (child->m_id == id) {
                    child->destroy();
                    break;
                }
            }
        }
    }
    m_effectObjectIds.clear();
    if (entry && m_object) {
        // Templates and positions pair up by index; a surplus in the longer list is ignored.
        const std::size_t count = std::min(entry->templates.size(), entry->positions.size());
        for (std::size_t i = 0; i < count; ++i) {
            IObject* effect = entry->templates[i] ? entry->templates[i]->createObject() : nullptr;
            if (!effect)
                continue;
            m_effectObjectIds.push_back(effect->m_id);
            m_object->addChild(effect);
            Mat4 place;
            place.setPosition(entry->positions[i]);
            effect->setRelativeTransformation(place);
            effect->init();
            // Sent last, when the effect is attached, placed and initialised.
            effect->handleMessage(TM_TOUCHED, nullptr);
        }
    }
    // Stored even when null, so a key without an entry removes the old effects once and then
    // changes nothing.
    m_currentEffect = entry;
}

} // namespace vorn::mox2::world
