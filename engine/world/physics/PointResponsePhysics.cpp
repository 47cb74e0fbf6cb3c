/*
 * Traces a point along its straight path of the tick and stores a single hit, while the static
 * half supplies the faces it is traced against. Both checks pass their candidates to offer(), and
 * solveImpulse() hands the kept one to the object's handler, so it has to run after the checks.
 * Static responses choose the mesh's detail level and link the collidable descendants of a root
 * into a chain, which is rebuilt on demand once marked dirty. Mesh lookups are kept in the shared
 * base until setDirtyCollisionLodCache().
 */
#include "engine/world/physics/PointResponsePhysics.h"

#include "engine/geometry/faces/ICollisionMesh.h"
#include "engine/geometry/module/GeometryModule.h"
#include "engine/world/faces/IObjectTemplate.h"
#include "engine/world/faces/IProjectileShooter.h"
#include "engine/world/faces/ISoldierLatency.h"
#include "engine/world/physics/PhysicsUtil.h"

namespace vorn::mox2::world {

using namespace physics;

PhysicsPool pointResponsePhysicsPool("PointResponsePhysics", sizeof(PointResponsePhysics), 128);
PhysicsPool staticResponsePhysicsPool("StaticResponsePhysics", sizeof(StaticResponsePhysics), 4096);

namespace {

constexpr int kNonSolidMaterial = 90;
constexpr int kWaterMaterial = 1;
constexpr float kSurfaceProbe = 100.0f;

// Scratch list shared by all static responses. getNextToCheck() empties it before filling it, so
// two chains must not be rebuilt at the same time.
std::vector<IResponsePhysics*> tmpResponseList;

// A child is carried by its root, so speeds are read from the root's node. Null when there is no
// root or it has no node.
IPhysicsNode* nodeOfRoot(IObject* object)
{
    IObject* root = rootObject(object);
    return root ? root->m_physicsNode : nullptr;
}

} // namespace

bool isSolidMaterial(int material)
{
    return material != kNonSolidMaterial;
}

// --- shared part ---

IBase* ResponsePhysicsBase::queryInterface(unsigned int iid) const
{
    // Both ids give the same pointer, and no reference is added for the caller.
    if (iid == IID_IBase || iid == IID_IResponsePhysics)
        return const_cast<ResponsePhysicsBase*>(this);
    return nullptr;
}

IResponsePhysics* ResponsePhysicsBase::getRootResponse()
{
    IObject* root = rootObject(m_object);
    return root ? root->m_responsePhysics : nullptr;
}

const Vec3& ResponsePhysicsBase::getSurfacePositionalSpeed()
{
    return zeroVector();
}

const Vec3& ResponsePhysicsBase::getPositionalAdjusts()
{
    return zeroVector();
}

// Both caches fall back to the owner's level-of-detail child, whose
// highest level carries the shape when the owner has none of its own.
geom::ICollisionMesh* ResponsePhysicsBase::cachedVertexCollision()
{
    if (m_vertexCollisionDirty) {
        // A null result is kept as well, so an object without a mesh is not searched again until
        // the cache is marked dirty.
        m_vertexCollision = findCollisionMesh(m_object);
        m_vertexCollisionDirty = false;
    }
    return m_vertexCollision;
}

geom::IVectorCollider* ResponsePhysicsBase::cachedFaceCollision()
{
    if (m_faceCollisionDirty) {
        geom::IGeometry* geometry = findGeometry(m_object);
        m_faceCollision =
            geometry ? static_cast<geom::IVectorCollider*>(geometry->queryInterface(geom::IID_IVectorCollider))
                     : nullptr;
        m_faceCollisionDirty = false;
    }
    return m_faceCollision;
}

// --- point-like response ---

geom::ICollisionMesh* PointResponsePhysics::getVertexCollision(unsigned char)
{
    return cachedVertexCollision();
}

geom::IVectorCollider* PointResponsePhysics::getFaceCollision(unsigned char)
{
    return cachedFaceCollision();
}

// Distance is measured back from the object's present position, the end of its path: on a path
// from 0 to 10, hits at 3 and 7 give 49 and 9, and the one at 3 stays. On a tie the first offer
// stays, and a NaN distance fails the negated test. The starting value of -1 lets even distance 0
// in.
bool PointResponsePhysics::offer(const Vec3& point, IObject* object, const Vec3& velocity, const Vec3& normal,
                                 int material)
{
    const Vec3& position = m_object->getAbsolutePosition();
    const float distance = (point - position).lengthSquared();
    if (!(distance > m_hit.bestDistance))
        return false;
    m_hit.bestDistance = distance;
    m_hit.object = object;
    m_hit.point = point;
    m_hit.ownPosition = position;
    m_hit.objectPosition = object ? object->getAbsolutePosition() : Vec3();
    m_hit.velocity = velocity;
    m_hit.normal = normal;
    m_hit.ownMaterial = 0;
    m_hit.material = material;
    return true;
}

void PointResponsePhysics::checkObjectVsObject(IObject* object, IObject* other, float dt, float)
{
    if (!object || !other)
        return;
    IPlayer* shooter = nullptr;
    // Only a shot at a soldier needs its shooter, both for sparing the shooter's vehicle and for
    // the latency position below.
    const bool projectileVsSoldier = isSoldier(other) && object->m_template &&
                                     const_cast<IObjectTemplate*>(object->m_template)->queryImplementation(CID_ProjectileTemplate);
    if (projectileVsSoldier) {
        auto* shot = static_cast<IProjectileShooter*>(object->queryInterface(IID_IProjectileShooter));
        shooter = shot ? shot->getShooter() : nullptr;
        // A projectile never hits the one who fired it.
        if (shooter) {
            // Roots are compared, so each soldier riding in the shooter's vehicle is spared.
            IObject* vehicle = shot->getShooterVehicle();
            if (vehicle && rootObject(vehicle) == rootObject(other))
                return;
        }
    }

    IResponsePhysics* otherResponse = other->m_responsePhysics;
    geom::IVectorCollider* faces = otherResponse ? otherResponse->getFaceCollision(1) : nullptr;
    if (!faces)
        return;

    IPhysicsNode* node = object->m_physicsNode;
    IPhysicsNode* otherRootNode = nodeOfRoot(other);
    const Vec3 v = node ? node->getPositionalSpeed() : Vec3();
    const Vec3 w = otherRootNode ? otherRootNode->getPositionalSpeed() : Vec3();
    const Vec3& position = object->getAbsolutePosition();
    // Works as if other stood still: at v = 100, w = 20 and dt = 0.1 the path is 8 long. The
    // second term is the object's offset from its root, so a child's path begins at the root's
    // earlier place and a face between the two is found.
    const Vec3 e = (v - w) * dt + (position - rootObject(object)->getAbsolutePosition());
    const Vec3 start = position - e;

    // The soldier is tested where the shooter saw it.
    Mat4 placement = other->getAbsoluteTransformation();
    if (projectileVsSoldier && shooter) {
        if (auto* latency = static_cast<ISoldierLatency*>(other->queryInterface(IID_ISoldierLatency)))
            placement.setPosition(latency->getLatencyPosition(shooter));
    }

    Vec3 normal, point;
    float spare = 0.0f, depth = 0.0f, distance = 0.0f;
    int material = 0; // skips faces of the non-solid material
    if (!faces->getDistanceToGeometry(false, placement, start, e, normal, point, spare, depth, distance, &material))
        return;
    if (!isSolidMaterial(material))
        return;
    // The surface speed at the point includes other's turning, so a spinning part changes the
    // impact speed.
    const Vec3 velocity = otherRootNode ? v - otherRootNode->getTangentSpeed(point) : v;
    offer(point, other, velocity, normal, material);
}

void PointResponsePhysics::checkVsTerrain(float dt)
{
    if ((m_collisionGroups & 0x1) || !m_object)
        return;
    IPhysicsNode* node = m_object->m_physicsNode;
    if (!node)
        return;
    const Vec3 p = m_object->getAbsolutePosition();
    // Dry until a crossing is accepted: each return below leaves the depth at 0.
    node->setUnderWater(0.0f);
    const Vec3 v = node->getPositionalSpeed();
    const Vec3 d = v * dt;
    const Vec3 start = p - d;
    geom::ITerrain* terrain = geom::terrainBase;
    if (!terrain)
        return;

    // Over ground of height exactly 0 the level is asked from the fixed probe height, elsewhere
    // from the object's own.
    const float level = terrain->getWaterLevel(start.x, start.z,
                                               terrain->getHeight(start.x, start.z) == 0.0f ? kSurfaceProbe : start.y);
    const float surfaceLevel = terrain->getWaterLevel(start.x, start.z, kSurfaceProbe);

    geom::IVectorCollider* ground = responsePhysicsManager ? responsePhysicsManager->getTerrainVectorCollider() : nullptr;
    if (ground) {
        Vec3 normal, point;
        float spare = 0.0f, depth = 0.0f, distance = 0.0f;
        if (ground->getDistanceToGeometry(false, identityMatrix(), start, d, normal, point, spare, depth, distance,
                                          nullptr)) {
            offer(point, nullptr, v, normal, terrain->getMaterial(point.x, point.z));
            // Ground above the water ends the path first. A ground hit at or below the level goes
            // on, since the surface may have been crossed before it; offer() then decides.
            if (point.y > level)
                return;
        }
    }

    // Only a downward crossing counts; a body that rises or starts under water gives no hit.
    if (!(start.y >= level && level >= p.y))
        return;
    const float fall = p.y - start.y;
    // A motion level with the water surface crosses it at its end.
    const float f = fall != 0.0f ? 1.0f - (p.y - level) / fall : 1.0f;
    const Vec3 crossing = start + d * f;
    const float ground0 = terrain->getHeight(crossing.x, crossing.z);
    // Drops a crossing covered by ground or over height 0, but only when the level equals the one
    // asked from the probe height.
    if ((ground0 > crossing.y || ground0 == 0.0f) && level == surfaceLevel)
        return;
    // The depth is set only if the water hit wins, so a body stopped by ground earlier on its path
    // stays dry.
    if (offer(crossing, nullptr, v, Vec3(0.0f, 1.0f, 0.0f), kWaterMaterial))
        node->setUnderWater(level - p.y);
}

void PointResponsePhysics::solveImpulse(IPhysicsNode*)
{
    if (m_hit.bestDistance < 0.0f || !m_object)
        return;
    // Cleared first: the handler may remove the projectile.
    const Hit hit = m_hit;
    m_hit.bestDistance = -1.0f;
    m_object->handleCollision(hit.object, hit.velocity, hit.normal, hit.point - hit.ownPosition, hit.ownMaterial,
                              hit.material);
}

// --- static response ---

geom::ICollisionMesh* StaticResponsePhysics::getVertexCollision(unsigned char lod)
{
    // The level is set on the mesh itself and stays there, so it also changes for those who got
    // the pointer earlier. A level the mesh lacks becomes 0: with two levels, 1 stays and 2 turns
    // into 0.
    geom::ICollisionMesh* mesh = cachedVertexCollision();
    if (mesh) {
        const int levels = mesh->getNumCollisionLods();
        if (levels > 0)
            mesh->setCollisionLod(lod < levels ? lod : 0);
    }
    return mesh;
}

geom::IVectorCollider* StaticResponsePhysics::getFaceCollision(unsigned char lod)
{
    // Called for its effect: it sets the detail level before the faces are handed out.
    getVertexCollision(lod);
    return cachedFaceCollision();
}

bool StaticResponsePhysics::shouldCheckCollision()
{
    if (!m_object || !(m_object->m_flags & OF_HAS_COLLISION) || !m_object->m_geometry)
        return false;
    // Asks at level 1, which leaves the mesh at that level.
    geom::ICollisionMesh* mesh = getVertexCollision(1);
    return mesh && mesh->getVertexCount() >= 1 && getFaceCollision(1);
}

void StaticResponsePhysics::addToTmpResponseList(IObject* object)
{
    if (!object)
        return;
    IResponsePhysics* response = object->m_responsePhysics;
    if (response && response->shouldCheckCollision())
        tmpResponseList.push_back(response);
    // The walk goes on past an object that does not qualify, because its children may. The
    // recursion deepens along a row of siblings as well as downwards.
    addToTmpResponseList(object->m_nextSibling);
    addToTmpResponseList(object->getChild());
}

IResponsePhysics* StaticResponsePhysics::getNextToCheck()
{
    // Only a root builds the chain; a child returns the link its root gave it.
    if (!m_nextToCheckDirty || !m_object || m_object->m_parent)
        return m_nextToCheck;
    m_nextToCheckDirty = false;
    tmpResponseList.clear();
    addToTmpResponseList(m_object->getChild());
    // Starting with this makes the root the head, and with an empty list the last call simply ends
    // the chain here.
    IResponsePhysics* previous = this;
    for (IResponsePhysics* response : tmpResponseList) {
        previous->setNextToCheck(response);
        previous = response;
    }
    previous->setNextToCheck(nullptr);
    return m_nextToCheck;
}

void StaticResponsePhysics::setDirtyNextToCheck()
{
    if (m_nextToCheckDirty)
        return;
    for (IResponsePhysics* member = this; member;) {
        // The link is read before the reset sets it to null, and through the simple getter,
        // because getNextToCheck() could rebuild the chain during the walk.
        IResponsePhysics* next = member->getSimpleNextToCheck();
        member->resetNextToCheck();
        member = next;
    }
}

} // namespace vorn::mox2::world
