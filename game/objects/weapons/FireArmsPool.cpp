// Fire arms: the pool of projectiles spawned once through the game and
// handed out in a ring, the flame pool of cluster weapons, tracers, and the
// dummy projectiles and barrels shown on the weapon.
#include <algorithm>
#include <cmath>

#include "engine/world/cameras/CameraSupport.h"
#include "engine/world/faces/IObjectManager.h"
#include "engine/world/faces/IObjectTemplate.h"
#include "engine/world/faces/IPlayer.h"
#include "engine/world/physics/Physics.h"
#include "engine/world/module/WorldIds.h"
#include "engine/world/objects/WorldUtils.h"
#include "game/objects/services/IGame.h"
#include "game/objects/services/QZPlayer.h"
#include "game/objects/weapons/ClusterProjectile.h"
#include "game/objects/weapons/FireArms.h"

namespace vorn::mox2::world {

namespace {

// A large pool is always three batches of 15, so 45 objects are asked for whatever count was
// worked out.
constexpr int kLargePoolBatch = 15;
constexpr int kLargePoolBatches = 3;
constexpr int kMaxPool = 15;
constexpr int kMostClusterPool = 1024;
// Serves both as the number of flames spawned and as the wrap point in createFlameProjectile, so
// the two uses must stay equal.
constexpr int kFlamePool = 10;

const ProjectileTemplate* asProjectileTemplate(IObjectTemplate* t)
{
    return t ? static_cast<const ProjectileTemplate*>(t->queryImplementation(CID_ProjectileTemplate)) : nullptr;
}

int truncatedCount(double value)
{
    if (!std::isfinite(value))
        return 0;
    return static_cast<int>(std::clamp(std::trunc(value), -1.0e9, 1.0e9));
}

bool isLargePool(IObjectTemplate* t)
{
    const ProjectileTemplate* pt = asProjectileTemplate(t);
    return pt && pt->getLargePool();
}

void resetPooled(IObject* o)
{
    if (auto* p = dynamic_cast<Projectile*>(o))
        p->resetProjectile();
}

// Takes at most `limit` objects of one spawn at once: the game reuses its
// vector on the next call.
void takeSpawned(const qz::ObjectVector& spawned, std::size_t limit, std::vector<IObject*>& into)
{
    for (IObject* o : spawned) {
        if (limit == 0)
            break;
        // A null entry does not use up the limit, so a later object can still take its place.
        if (!o)
            continue;
        resetPooled(o);
        into.push_back(o);
        --limit;
    }
}

} // namespace

// Such a projectile is itself something a player controls. It gets no pool, and createProjectile
// refuses its template.
bool FireArms::isVehicleProjectileTemplate() const
{
    return m_projectileTemplate && m_projectileTemplate->getClassID() == CID_PlayerControlObjectTemplate;
}

// The gate for the whole pool: without networkable info, nothing is spawned ahead, counted or
// released.
bool FireArms::hasNetworkedProjectiles() const
{
    return m_projectileTemplate && !m_projectileTemplate->getNetworkableInfo().empty();
}

void FireArms::initProjectilePool()
{
    const FireArmsTemplate* t = fireArmsTemplate();
    if (!m_projectileTemplate)
        return;
    if (isVehicleProjectileTemplate()) {
        m_projectilePoolSize = 0;
        return;
    }
    if (!hasNetworkedProjectiles() || t->createProjectilesOnDemand || !qz::game)
        return;

    // Types 2 and 3 keep this single projectile; other types work out how many can be in flight at
    // once.
    int count = 1;
    if (t->type != 2 && t->type != 3) {
        const ProjectileTemplate* pt = asProjectileTemplate(m_projectileTemplate);
        const RandomDistribution ttl = pt ? pt->getTimeToLive() : RandomDistribution{};
        // The order matters. The count is cut to all the rounds carried, raised to at least one
        // magazine, and cut to 15 last, so a magSize of 30 still gives 15. The product is taken in
        // 64 bits so that it cannot overflow.
        const auto clampCount = [&](long long c) {
            c = std::min<long long>(c, static_cast<long long>(t->magSize) * t->numOfMag);
            c = std::max<long long>(c, t->magSize);
            return static_cast<int>(std::min<long long>(c, kMaxPool));
        };
        // The rate formula needs a reload time; without one the magazine rules.
        const auto byRate = [&](float factor, float add, int& out) {
            if (!(t->reloadTime > 0))
                return false;
            const float value = factor * t->roundOfFire / t->reloadTime + add;
            if (!std::isfinite(value))
                return false;
            out = truncatedCount(value);
            return true;
        };
        if (m_projectileTemplate->getCanConvertToAmmo()) {
            count = static_cast<int>(std::clamp<long long>(2LL * t->magSize + 1, -1000000000LL, 1000000000LL));
        } else if (m_projectileTemplate->getClassID() == CID_ClusterProjectileTemplate) {
            const auto* ct = static_cast<const ClusterProjectileTemplate*>(pt);
            // A template file sets the count unchecked; each unit is one
            // object made now, so the pool stops at kMostClusterPool.
            const int poolCount = std::min(ct ? ct->getMaxClusterNum() : 0, kMostClusterPool);
            // Zero means the template sets no number, and the count then comes from twice the
            // projectile's life and the firing rate.
            if (poolCount != 0) {
                count = poolCount + 1;
            } else {
                int c = t->magSize;
                if (byRate(2.0f * ttl.m_a, 0.5f, c))
                    c += 1;
                count = clampCount(c) + 1;
            }
        } else {
            int c = t->magSize;
            if (ttl.m_kind == CRDNone)
                byRate(ttl.m_a, 1.5f, c);
            else if (ttl.m_kind == CRDUniform)
                byRate(ttl.m_b, 1.5f, c);
            count = clampCount(c) + 1;
        }
    }

    if (isLargePool(m_projectileTemplate)) {
        for (int i = 0; i < kLargePoolBatches; ++i)
            takeSpawned(qz::game->spawnMultipleObjects(m_projectileTemplate, kLargePoolBatch), kLargePoolBatch,
                        m_projectilePool);
    } else if (count > 0) {
        takeSpawned(qz::game->spawnMultipleObjects(m_projectileTemplate, count), static_cast<std::size_t>(count),
                    m_projectilePool);
    }
    // The pool holds what the game made, which may be fewer than asked.
    m_projectilePoolSize = static_cast<int>(m_projectilePool.size());

    if (m_projectileTemplate->getClassID() == CID_ClusterProjectileTemplate) {
        const auto* ct = static_cast<const ClusterProjectileTemplate*>(asProjectileTemplate(m_projectileTemplate));
        if (ct && ct->getStickyFlame()) {
            if (IObjectTemplate* flame = ct->getStickyFlameTempl())
                takeSpawned(qz::game->spawnMultipleObjects(flame, kFlamePool), kFlamePool, m_flameProjectilePool);
        }
    }
    m_nextPoolIndex = 0;
}

// Pending messages to an object are removed before the object itself, so none can arrive at one
// already destroyed. The indices go back to zero with the emptied pools, so a new pool starts at
// its first slot.
void FireArms::releaseProjectilePool()
{
    if (!hasNetworkedProjectiles() || !qz::game)
        return;
    for (std::vector<IObject*>* pool : {&m_projectilePool, &m_flameProjectilePool}) {
        for (IObject* o : *pool) {
            if (objectManager)
                objectManager->destroyMessagesTo(o);
            qz::game->destroyObject(o);
        }
        pool->clear();
    }
    m_projectilePoolSize = 0;
    m_nextPoolIndex = m_lastPoolIndex = m_nextFlameIndex = 0;
}

// Gives the pool size only where the game offers the server interface. Elsewhere it is 0, which
// also makes getNumAliveProjectiles return 0 and detonateProjectiles do nothing.
int FireArms::getNumProjectiles()
{
    if (!hasNetworkedProjectiles() || isVehicleProjectileTemplate() || !qz::game ||
        !qz::game->queryInterface(qz::IID_IGameServer))
        return 0;
    return m_projectilePoolSize;
}

int FireArms::getNumAliveProjectiles()
{
    const int size = std::min<int>(getNumProjectiles(), static_cast<int>(m_projectilePool.size()));
    int alive = 0;
    for (int i = 0; i < size; ++i) {
        auto* p = dynamic_cast<Projectile*>(m_projectilePool[static_cast<std::size_t>(i)]);
        if (p && p->isActive() && !p->isDead())
            ++alive;
    }
    return alive;
}

void FireArms::detonateProjectiles()
{
    const int size = std::min<int>(getNumProjectiles(), static_cast<int>(m_projectilePool.size()));
    // Flames are detonated only after this test, so an empty main pool leaves them alone too.
    if (size <= 0)
        return;
    for (int i = 0; i < size; ++i)
        if (auto* p = dynamic_cast<Projectile*>(m_projectilePool[static_cast<std::size_t>(i)]))
            p->detonate();
    for (IObject* o : m_flameProjectilePool)
        if (auto* p = dynamic_cast<Projectile*>(o))
            p->detonate();
}

// Chooses between ordinary and tracer template, then takes the next object of the ring or, without
// a pool, makes a new one. The result may be null, and the caller has to allow for that.
IObject* FireArms::createProjectile(IObjectTemplate* projectileTemplate)
{
    const FireArmsTemplate* t = fireArmsTemplate();
    if (!projectileTemplate || projectileTemplate->getClassID() == CID_PlayerControlObjectTemplate)
        return nullptr;

    // Tracers: the countdown runs over the shots of all barrels.
    IObjectTemplate* chosen = projectileTemplate;
    if (m_tracerTemplate) {
        const int barrels = static_cast<int>(t->fireArmsPositions.size());
        // With 2 barrels and a drawn interval of 3 the countdown starts at 6. The shots at 6, 5, 4
        // and 3 are ordinary and those at 2 and 1 are tracers, so a whole volley traces together
        // before the next draw.
        if (m_tracerCountdown > barrels) {
            --m_tracerCountdown;
        } else {
            chosen = m_tracerTemplate;
            if (m_tracerCountdown > 1) {
                --m_tracerCountdown;
            } else {
                long long next = truncatedCount(t->tracerInterval.draw(Rand));
                // The product is formed in 64 bits and bounded below, so a large interval cannot
                // overflow the countdown.
                if (barrels != 0)
                    next *= barrels;
                m_tracerCountdown = static_cast<int>(std::clamp<long long>(next, -1000000000LL, 1000000000LL));
            }
        }
    }

    if (mags().empty())
        return nullptr;

    // Only an ordinary projectile faster than 150 is taken out of the grid; a tracer at the same
    // speed is not.
    const bool fastOrdinary = chosen != m_tracerTemplate && t->velocity > 150.0f;
    if (!m_projectilePool.empty() && m_projectilePoolSize > 0) {
        // The ring gives out the slot used longest ago without asking whether it is still in
        // flight. An index outside the pool starts over at 0.
        if (m_nextPoolIndex < 0 || m_nextPoolIndex >= m_projectilePoolSize)
            m_nextPoolIndex = 0;
        IObject* o = m_projectilePool[static_cast<std::size_t>(m_nextPoolIndex)];
        m_lastPoolIndex = m_nextPoolIndex;
        if (++m_nextPoolIndex >= m_projectilePoolSize)
            m_nextPoolIndex = 0;
        if (fastOrdinary)
            o->updateFlags(OF_VISIBLE, OF_IN_GRID | OF_VISIBLE);
        // Cluster projectiles leave the pool without the reset and activation that other
        // projectiles get here.
        if (o->m_template && o->m_template->getClassID() != CID_ClusterProjectileTemplate) {
            if (auto* p = dynamic_cast<Projectile*>(o)) {
                p->resetProjectile();
                p->activate();
            }
        }
        return o;
    }

    // With creation on demand, a template that is not a projectile goes through the game's spawn;
    // a projectile is made directly below and must be initialised before it is activated.
    if (t->createProjectilesOnDemand && (!chosen || !asProjectileTemplate(chosen))) {
        return qz::game ? qz::game->spawnObject(projectileTemplate, Vec3(0, 0, 0), Vec3(0, 0, 0)) : nullptr;
    }
    IObject* o = chosen->createObject();
    if (!o)
        return nullptr;
    if (fastOrdinary)
        o->updateFlags(OF_VISIBLE, OF_IN_GRID | OF_VISIBLE);
    o->init();
    if (auto* p = dynamic_cast<Projectile*>(o))
        p->activate();
    return o;
}

IObject* FireArms::createFlameProjectile(const Vec3& position, float value)
{
    if (m_flameProjectilePool.empty())
        return nullptr;
    // Covers a pool that received fewer than ten flames. With 6 in it, the index goes on from 5 to
    // 6, and the next call finds it out of range and starts again at 0.
    if (m_nextFlameIndex < 0 || static_cast<std::size_t>(m_nextFlameIndex) >= m_flameProjectilePool.size())
        m_nextFlameIndex = 0;
    IObject* o = m_flameProjectilePool[static_cast<std::size_t>(m_nextFlameIndex)];
    m_nextFlameIndex = m_nextFlameIndex >= kFlamePool - 1 ? 0 : m_nextFlameIndex + 1;

    auto* cluster = dynamic_cast<ClusterProjectile*>(o);
    if (cluster) {
        cluster->setGenerator(m_clusterRandom.get());
        cluster->setEffectRadius(value);
        cluster->setSpawnDelay(0.0f);
        cluster->setSpawnPosition(position);
        cluster->setWeapon(this);
    }
    if (auto* p = dynamic_cast<Projectile*>(o)) {
        p->resetProjectile();
        p->activate();
    }
    if (cluster)
        cluster->setCEIndex(2);
    o->updateFlags(OF_HAS_UPDATE, 0);
    // A reused flame may still carry the motion of its last use, so all speeds and accelerations
    // are cleared.
    if (IPhysicsNode* node = o->m_physicsNode) {
        node->setPositionalSpeed(Vec3(0, 0, 0));
        node->setPositionalAcceleration(Vec3(0, 0, 0));
        node->setRotationalSpeed(Vec3(0, 0, 0));
        node->setRotationalAcceleration(Vec3(0, 0, 0));
    }

    IPlayerControlObject* pco = findPlayerControlObject(this);
    IPlayer* player = pco ? pco->getOccupingPlayer() : nullptr;
    if (!player)
        return nullptr;
    recordOwnership(o, player, position, 0.0f);
    return o;
}

void FireArms::createAllDummyProjectiles()
{
    const FireArmsTemplate* t = fireArmsTemplate();
    // A list that is not empty means the dummies exist already, so a repeated call adds nothing.
    if (!m_dummyProjectiles.empty() || !m_visibleDummyProjectileTemplate)
        return;
    std::vector<Vec3> places = t->fireArmsPositions;
    // Without listed positions one dummy is still shown, at the weapon's origin. createAllBarrels
    // has no such fallback and then makes none.
    if (places.empty())
        places.emplace_back(0.0f, 0.0f, 0.0f);
    for (const Vec3& place : places) {
        IObject* o = m_visibleDummyProjectileTemplate->createObject();
        if (!o)
            continue;
        m_dummyProjectiles.push_back(o);
        // Each dummy is attached and placed before init, so init already finds its parent and
        // position; it is shown last.
        addChild(o);
        Mat4 m;
        m.setPosition(place);
        o->setRelativeTransformation(m);
        o->init();
        o->updateFlags(OF_VISIBLE, 0);
    }
}

void FireArms::createAllBarrels()
{
    const FireArmsTemplate* t = fireArmsTemplate();
    // Barrels are likewise made only once. A failed creation is skipped, so m_barrels can be
    // shorter than fireArmsPositions and its indices need not match.
    if (!m_barrels.empty() || !m_visibleBarrelTemplate)
        return;
    for (const Vec3& place : t->fireArmsPositions) {
        IObject* o = m_visibleBarrelTemplate->createObject();
        if (!o)
            continue;
        m_barrels.push_back(o);
        addChild(o);
        Mat4 m;
        m.setPosition(place);
        o->setRelativeTransformation(m);
        o->init();
    }
}

} // namespace vorn::mox2::world
