/*
 * Keeps a list of burning points and, on the game server, turns them into damage.
 * addToFireManager() adds a point or refreshes the newest one, and tick() ages the list, drops
 * what has burnt out and, when the damage timer runs down, hurts the objects around each point
 * that is left. A flame that still knows its weapon can also set a moving vehicle alight through
 * startFire(), which has the weapon create a new flame projectile and sticks it to the vehicle.
 * The weapon pointer is not owned, so forgetWeapon() must be called before a weapon goes away.
 */
#include "game/objects/weapons/FireManager.h"

#include <algorithm>
#include <cmath>

#include "engine/geometry/faces/ICollisionMesh.h"
#include "engine/world/faces/IMaterialManager.h"
#include "engine/world/faces/IObjectManager.h"
#include "engine/world/faces/IPlayerControlObject.h"
#include "engine/world/physics/PhysicsUtil.h"
#include "engine/world/physics/ResponsePhysics.h"
#include "engine/world/objects/SimpleObject.h"
#include "engine/world/objects/WorldUtils.h"
#include "game/objects/services/IGame.h"
#include "game/objects/weapons/Projectile.h"
#include "game/objects/weapons/ProjectileWeapon.h"
#include "net/replication/Networkable.h"

namespace vorn::mox2::world {

using physics::rootObject;

FireManager fireManager;
ClusterProjectileDebugManager clustProjDebugMan;

namespace {

// Compared with a squared speed, so a vehicle moving at 1 or faster can catch fire.
constexpr float kSpreadSpeedSquared = 1.0f;

// Null without a game, or when the game does not offer the server interface.
qz::IGameServer* gameServer()
{
    return qz::game ? static_cast<qz::IGameServer*>(qz::game->queryInterface(qz::IID_IGameServer)) : nullptr;
}

// Starts at the object itself and climbs the parents, so a part of a vehicle counts as much as its
// root.
bool belongsToPco(IObject* object)
{
    for (IObject* o = object; o; o = o->m_parent)
        if (o->queryInterface(IID_IPlayerControlObject))
            return true;
    return false;
}

} // namespace

// A null object also gives -1, because dynamic_cast passes null through.
int materialOf(IObject* object)
{
    if (auto* simple = dynamic_cast<SimpleObject*>(object))
        return simple->m_material;
    return -1;
}

bool isClusterProjectileObject(const IObject* object)
{
    return object->m_template &&
           const_cast<IObjectTemplate*>(object->m_template)->queryImplementation(CID_ClusterProjectileTemplate);
}

void FireManager::addToFireManager(const Vec3& position, float radius, float duration, int team, int owner,
                                   float frameDamage, int templateId, int material, IProjectileWeapon* weapon)
{
    // Only the newest flame is compared. With a merge radius of 0.3, a point 0.2 away just
    // restarts its time, while one exactly 0.3 away becomes a flame of its own. Merging keeps the
    // old position, owner and damage.
    if (m_lastFlame && (position - m_lastFlame->position).length() < m_mergeRadius) {
        m_lastFlame->remainingTime = duration;
        return;
    }
    auto flame = std::make_unique<Flame>();
    *flame = Flame{position, radius, duration, team, owner, frameDamage, templateId, material, weapon};
    // The list holds pointers to flames, so this address stays valid when the vector grows or
    // closes a gap.
    m_lastFlame = flame.get();
    m_flames.push_back(std::move(flame));
}

void FireManager::startFire(IObject* object, IProjectileWeapon* weapon, float radius, const Vec3&)
{
    if (!object || !weapon)
        return;
    // Flames sit on a vertex of the collision geometry; an object without
    // one (or with no vertices) does not catch fire.
    geom::ICollisionMesh* mesh = getCollisionMesh(object);
    if (!mesh || mesh->getVertexCount() == 0 || !mesh->getVertices())
        return;
    const unsigned count = mesh->getVertexCount();
    // Picks a random vertex: 8 vertices and a draw of 0.5 give 3.5, cut to index 3. The std::min
    // below keeps the index in range if float rounding carries it past the end.
    const auto index = static_cast<unsigned>(static_cast<float>(count - 1) * projectileUniform());
    const Vec3 vertex = mesh->getVertices()[std::min(index, count - 1)].position;
    IObject* root = rootObject(object);
    Mat4 placed = root->getAbsoluteTransformation();
    placed.setPosition(placed.getPosition() + vertex);
    IObject* created = weapon->createFlameProjectile(placed.getPosition(), radius);
    auto* flame = dynamic_cast<Projectile*>(created);
    if (!flame)
        return;
    const bool networked = root->m_networkable != nullptr;
    if (networked)
        if (const auto* base = dynamic_cast<const NetworkableBase*>(root->m_networkable))
            flame->setStuckToObjectId(base->m_networkId);
    // The projectile was created at a world position, but stickToObject() takes a transformation
    // relative to the root, so the position goes back to the bare vertex.
    placed.setPosition(vertex);
    flame->stickToObject(root, placed, networked);
}

void FireManager::tick(float dt)
{
    // The timer runs down even without a server, whereas the flames only age when there is one.
    m_damageTimer -= dt;
    qz::IGameServer* server = gameServer();
    if (!server)
        return;
    for (auto it = m_flames.begin(); it != m_flames.end();) {
        Flame& flame = **it;
        flame.remainingTime -= dt;
        if (flame.remainingTime <= 0.0f) {
            // The shortcut to the newest flame must go before the flame itself, or the next
            // addToFireManager() would read freed memory.
            if (m_lastFlame == &flame)
                m_lastFlame = nullptr;
            it = m_flames.erase(it);
        } else {
            ++it;
        }
    }
    if (m_damageTimer > 0.0)
        return;
    // Set back to the full interval without carrying the overshoot: ticks of 0.4 take it to 0.6,
    // 0.2 and -0.2, then to 1.0 again.
    m_damageTimer = kDamageInterval;
    if (!objectManager)
        return;
    ObjectVector found;
    for (const auto& flame : m_flames) {
        found.clear();
        objectManager->getObjectsFromGrid(flame->position, flame->radius, found, nullptr);
        for (IObject* object : found) {
            if (isClusterProjectileObject(object))
                continue;
            const float mod = materialManager ? materialManager->getDamageMod(static_cast<std::uint32_t>(flame->material),
                                                                              static_cast<std::uint32_t>(materialOf(object)))
                                              : 0.0f;
            server->giveDamage(object, mod * dt * flame->frameDamage, flame->owner, flame->team,
                               flame->firingTemplateId, flame->position, -1, false, false);
            // Flames without a weapon still do damage but cannot spread, since startFire() needs
            // the weapon to create the new flame.
            if (flame->weapon && belongsToPco(object) && object->m_physicsNode &&
                object->m_physicsNode->getPositionalSpeed().lengthSquared() >= kSpreadSpeedSquared)
                startFire(object, flame->weapon, flame->radius, flame->position);
        }
    }
}

void FireManager::forgetWeapon(const IProjectileWeapon* weapon)
{
    for (const auto& flame : m_flames)
        if (flame->weapon == weapon)
            flame->weapon = nullptr;
}

void FireManager::clear()
{
    m_flames.clear();
    m_lastFlame = nullptr;
    m_damageTimer = kDamageInterval;
}

void ClusterProjectileDebugManager::addSphere(const Vec3& position, float radius, float time)
{
    m_spheres.push_back({position, radius, time, time});
}

void ClusterProjectileDebugManager::tick(float dt)
{
    // The server draws nothing; the spheres only fade.
    std::erase_if(m_spheres, [dt](Debug_Sphere& sphere) {
        // A sphere at exactly 0 lives one more tick, as only a negative time removes it.
        sphere.remainingTime -= dt;
        return sphere.remainingTime < 0.0f;
    });
}

} // namespace vorn::mox2::world
