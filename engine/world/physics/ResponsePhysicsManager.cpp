/*
 * Runs the collision pass over two lists of responses, point-like and rigid, and picks the pairs
 * of objects to test. Detection comes first for both lists: nearby objects are gathered from the
 * object grid into one shared vector, thinned out by flags, groups, size and distance, and handed
 * to the responses, which also test the terrain. Impulses and friction follow. A global counter,
 * stamped on a response when its turn comes, keeps a rigid pair from being tested twice, so it has
 * to advance between passes. An object can also be updated alone, outside the lists.
 */
#include "engine/world/physics/ResponsePhysicsManager.h"

#include "engine/geometry/faces/ICollisionMesh.h"
#include "engine/geometry/module/GeometryModule.h"
#include "engine/world/physics/CollisionSettings.h"
#include "engine/world/faces/IObjectManager.h"
#include "engine/world/faces/IObjectTemplate.h"
#include "engine/world/physics/PhysicsUtil.h"

namespace vorn::mox2::world {

using namespace physics;

// Starts at 1 so that a new ResponsePhysics, whose stamp is 0, does not count as already tested.
std::uint32_t collisionCheckedCounter = 1;
// Candidates of the last gathering. It outlives the call on purpose: children of a chain read what
// their root gathered.
std::vector<IObject*> objectVector;

namespace {

constexpr std::uint32_t kCandidateFlags = OF_HAS_COLLISION | OF_ROOT;
constexpr std::uint32_t kAlwaysPassesBelowGround = OF_DYNAMIC; // 0x4 on a root
constexpr std::uint32_t kNoBelowGroundFilter = 0x2000000;
constexpr float kSizeFloor = 0.45f;
constexpr float kQuarter = 0.25f;

// Friction arguments of the collision pass; no response reads them.
void addPassFriction(IResponsePhysics* response, IPhysicsNode* node)
{
    response->addFriction(node, 0.45f, 0.9f, 0.45f, 2.0f, 0.0f, 0.0f);
}

// Accepts null, unlike isDestroyed, which needs a valid object.
bool aliveAndColliding(const IObject* object)
{
    return object && !(object->m_flags & OF_DISABLED) && (object->m_flags & OF_HAS_COLLISION);
}

bool isDestroyed(const IObject* object)
{
    return object->m_flags & OF_DISABLED;
}

// m_cullCenter and m_cullRadius may be out of date until this has run, so call it before reading
// either.
void refreshCullSphere(IObject* object)
{
    if (object->m_flags & OF_CULL_PARAMS_STALE)
        object->updateCullParams();
}

// A missing response does not count as static.
bool isStatic(IResponsePhysics* response)
{
    return response && response->getClassID() == CID_StaticResponsePhysics;
}

// A missing mesh does not count as having few vertices, so it never causes a pair to be skipped.
bool fewVertices(geom::ICollisionMesh* mesh)
{
    return mesh && mesh->getVertexCount() <= 3;
}

// Each listed response, or with chains each member of its chain, whose
// owner is alive and colliding, in list order. The next element is read
// first, so a visit may unlist the one it was given.
template <typename Visit>
void forEachListed(const ResponsePhysicsList& list, bool chains, Visit&& visit)
{
    for (IResponsePhysics* r = list.first; r;) {
        IResponsePhysics* next = r->m_next;
        for (IResponsePhysics* member = r; member; member = chains ? member->getNextToCheck() : nullptr) {
            IObject* owner = member->getObject();
            if (aliveAndColliding(owner))
                visit(member, owner);
        }
        r = next;
    }
}

// The chain is linked through the responses, not the objects, so a member without a response ends
// the walk.
IObject* nextMember(IObject* member)
{
    IResponsePhysics* response = member->m_responsePhysics;
    IResponsePhysics* next = response ? response->getNextToCheck() : nullptr;
    return next ? next->getObject() : nullptr;
}

} // namespace

// Applies the flag test first, then keeps candidates on the wanted side of the ground. Dynamic
// roots and entry points pass for either side.
bool CullPredicator::predicate(IObject* candidate)
{
    const bool base = ObjectFlagPredicator::predicate(candidate);
    if (!base || !collisionSettings.useBelowGroundCulling || !m_apply)
        return base;
    if (!candidate)
        return false;
    IObject* root = rootObject(candidate);
    if (root->m_flags & kAlwaysPassesBelowGround)
        return true;
    if (candidate->m_template && (candidate->m_template->getFlags() & TF_IS_ENTRY_POINT))
        return true;
    bool marked = (root->m_template && (root->m_template->getFlags() & TF_IS_BELOW_GROUND)) ||
                  (root->m_flags & OF_BELOW_GROUND);
    // Without a below-ground flag the height decides, with a margin of 2: under terrain at 10, a
    // candidate at y 7 is marked (10 > 9), one at 8.5 is not (10 < 10.5).
    if (!marked && geom::terrainBase) {
        const Vec3& p = candidate->getAbsolutePosition();
        marked = geom::terrainBase->getHeight(p.x, p.z) > p.y + 2.0f;
    }
    return m_aboveGround ? !marked : marked;
}

// Must stay the same condition as the early return in predicate, which then looks at nothing but
// the flags.
bool CullPredicator::acceptsByFlagsAlone() const
{
    return !collisionSettings.useBelowGroundCulling || !m_apply;
}

// Adds to objectVector what the object may meet along this frame's motion. Callers empty the
// vector first; without a root, a node or an object manager nothing is added.
void getCollisionObjects(IObject* object, float extraRadius, float dt)
{
    IObject* root = rootObject(object);
    IPhysicsNode* node = root ? root->m_physicsNode : nullptr;
    if (!node || !objectManager)
        return;
    // The frame's displacement, from the root's speed even when the object is a child.
    const Vec3 d = node->getPositionalSpeed() * dt;
    const bool apply = !(object->m_flags & kNoBelowGroundFilter);
    // The side of the ground only matters to a filter that culls by it.
    bool below = false;
    if (apply && collisionSettings.useBelowGroundCulling && geom::terrainBase) {
        // The side is judged one displacement back from the present position, with a margin of 1
        // instead of the candidates' 2.
        const Vec3 p = object->getAbsolutePosition() - d;
        below = geom::terrainBase->getHeight(p.x, p.z) > p.y + 1.0f;
    }
    CullPredicator filter(kCandidateFlags, !below, apply);

    refreshCullSphere(object);
    IResponsePhysics* response = object->m_responsePhysics;
    // A point-like object queries along its path and ignores extraRadius. Others query a sphere
    // around the middle of the path: with a displacement of length 2 and an extra radius of 3, the
    // radius is 5.
    if (response && response->getClassID() == CID_PointResponsePhysics)
        objectManager->getObjectsFromGrid(object->m_cullCenter - d, d, objectVector, &filter, false);
    else
        objectManager->getObjectsFromGrid(object->m_cullCenter - d * 0.5f, d.length() + extraRadius, objectVector,
                                          &filter);
}

ResponsePhysicsManager::~ResponsePhysicsManager()
{
    // Unlinks the responses without deleting them. The loop ends because a list's head has no
    // previous link, which removal insists on.
    while (m_rigid.first)
        m_rigid.first->removeFromList(m_rigid);
    while (m_point.first)
        m_point.first->removeFromList(m_point);
}

IBase* ResponsePhysicsManager::queryInterface(unsigned int iid) const
{
    if (iid == IID_IBase || iid == IID_IResponsePhysicsManager)
        return const_cast<ResponsePhysicsManager*>(this);
    return nullptr;
}

// Responses of any other class, static ones included, get null and are never listed.
ResponsePhysicsList* ResponsePhysicsManager::listFor(IResponsePhysics* response)
{
    if (!response)
        return nullptr;
    switch (response->getClassID()) {
    case CID_ResponsePhysics:
        return &m_rigid;
    case CID_PointResponsePhysics:
        return &m_point;
    default:
        return nullptr;
    }
}

// Adding an object twice is harmless, since a linked response refuses a second insertion.
void ResponsePhysicsManager::addObject(IObject* object)
{
    if (!object)
        return;
    if (ResponsePhysicsList* list = listFor(object->m_responsePhysics))
        object->m_responsePhysics->pushBackOnList(*list);
}

// Finds the list through the object's current response, so remove the object before giving it
// another one.
void ResponsePhysicsManager::removeObject(IObject* object)
{
    if (!object)
        return;
    if (ResponsePhysicsList* list = listFor(object->m_responsePhysics))
        object->m_responsePhysics->removeFromList(*list);
}

void ResponsePhysicsManager::reset()
{
    // Makes every stamp of the running pass outdated at once, without visiting the responses.
    ++collisionCheckedCounter;
}

geom::IVectorCollider* ResponsePhysicsManager::getTerrainVectorCollider()
{
    // Asked again when the level's terrain changed, so the cache never
    // outlives the terrain it came from.
    if (geom::terrainBase != m_terrainOfCollider) {
        m_terrainOfCollider = geom::terrainBase;
        // A null answer is cached too, so a terrain without this interface is asked once.
        m_terrainVectorCollider =
            m_terrainOfCollider
                ? static_cast<geom::IVectorCollider*>(m_terrainOfCollider->queryInterface(geom::IID_IVectorCollider))
                : nullptr;
    }
    return m_terrainVectorCollider;
}

// With an object, runs detection and response for it alone; without one, runs the whole pass and
// leaves out rigid members that have a separate update.
void ResponsePhysicsManager::update(float dt, IObject* object)
{
    if (object) {
        if (!aliveAndColliding(object) || !object->m_physicsNode)
            return;
        IResponsePhysics* response = object->m_responsePhysics;
        if (!response)
            return;
        IPhysicsNode* node = object->m_physicsNode;
        // Marks the response as not yet tested: at counter 7 it gets 6, and keeps it if the object
        // test below is skipped.
        response->setCollisionChecked(collisionCheckedCounter - 1);
        if (!node->isSleeping()) {
            // A positive frame count skips the object tests for this frame, but not the terrain.
            if (node->getFrameCount() <= 0)
                checkObjectVsObjects(dt, object);
            response->checkVsTerrain(dt);
        }
        response->solveImpulse(node);
        addPassFriction(response, node);
        return;
    }

    // Detection: point-like objects, then the rigid chains.
    forEachListed(m_point, false, [this, dt](IResponsePhysics* response, IObject* owner) {
        if (owner->m_physicsNode && !owner->m_physicsNode->getHasSeparatePhysicsUpdate()) {
            checkObjectVsObjects(dt, owner);
            response->checkVsTerrain(dt);
        }
    });
    forEachListed(m_rigid, true, [this, dt](IResponsePhysics* member, IObject* owner) {
        IPhysicsNode* node = owner->m_physicsNode;
        if (!node || node->getHasSeparatePhysicsUpdate() || node->isSleeping())
            return;
        node->updateCollisionInterval();
        if (node->getFrameCount() <= 0)
            checkObjectVsObjects(dt, owner);
        member->checkVsTerrain(dt);
    });

    // Response: point-like hits, then impulses and friction of the chains.
    forEachListed(m_point, false,
                  [](IResponsePhysics* response, IObject* owner) { response->solveImpulse(owner->m_physicsNode); });
    // Sleeping members are solved although they skipped detection, because another object's test
    // may have run their response meanwhile.
    forEachListed(m_rigid, true, [](IResponsePhysics* member, IObject* owner) {
        IPhysicsNode* node = owner->m_physicsNode;
        if (!node || node->getHasSeparatePhysicsUpdate())
            return;
        member->solveImpulse(node);
        addPassFriction(member, node);
    });
}

// Tests a point-like object against each chain found, always with the full share, and never lets
// the other side answer.
void ResponsePhysicsManager::checkPointVsObjects(float dt, IObject* object, IResponsePhysics* response)
{
    const unsigned groups = response->getCollisionGroups();
    objectVector.clear();
    getCollisionObjects(object, 0.0f, dt);
    for (std::size_t i = 0; i < objectVector.size(); ++i) {
        IObject* candidate = objectVector[i];
        if (!candidate || candidate == object)
            continue;
        for (IObject* member = candidate; member; member = nextMember(member)) {
            if (rootObject(member) == object || isDestroyed(member))
                continue;
            IResponsePhysics* other = member->m_responsePhysics;
            // One shared group bit excludes the pair: 0x5 and 0x4 share 0x4, so they are not
            // tested.
            if (other && (other->getCollisionGroups() & groups))
                continue;
            response->checkObjectVsObject(object, member, dt, 1.0f);
        }
    }
}

// Pairs one object with its candidates and decides which side tests, in which order and with what
// share.
void ResponsePhysicsManager::checkObjectVsObjects(float dt, IObject* object)
{
    IResponsePhysics* response = object ? object->m_responsePhysics : nullptr;
    if (!response)
        return;
    const unsigned groups = response->getCollisionGroups();
    // Rigid objects that come later in the pass skip this response. Point-like ones are stamped
    // here too, and their turn comes first, so the rigid ones do not repeat those pairs.
    response->setCollisionChecked(collisionCheckedCounter);

    if (response->getClassID() == CID_PointResponsePhysics) {
        checkPointVsObjects(dt, object, response);
        return;
    }

    IObject* root = rootObject(object);
    const float rootRadius = root->getBoundingRadius();
    const float radius = object->getBoundingRadius();
    if (!object->m_parent || m_candidatesStale) {
        // A child follows its root within the same pass and reuses the
        // root's candidates.
        m_candidatesStale = false;
        objectVector.clear();
        // Needed here although the gathering refreshes the sphere as well: m_cullRadius is read as
        // an argument before that call begins.
        refreshCullSphere(object);
        getCollisionObjects(object, object->m_cullRadius, dt);
    }
    object->getAbsoluteTransformation();
    IPhysicsNode* rootNode = root->m_physicsNode;
    const Vec3 v = rootNode ? rootNode->getPositionalSpeed() : Vec3();
    const bool soldierRoot = isSoldier(root);

    for (std::size_t i = 0; i < objectVector.size(); ++i) {
        IObject* candidate = objectVector[i];
        if (!candidate)
            continue;
        IObject* candidateRoot = rootObject(candidate);
        if (candidateRoot == root)
            continue;
        IPhysicsNode* candidateNode = candidateRoot->m_physicsNode;
        // Relative displacement in this frame; a candidate without a node counts as at rest.
        // Speeds of 10 and -10 over 0.05 give 1.
        const Vec3 e = (candidateNode ? v - candidateNode->getPositionalSpeed() : v) * dt;
        const float candidateRootRadius = candidateRoot->getBoundingRadius();

        for (IObject* member = candidate; member; member = nextMember(member)) {
            if (member == object || isDestroyed(member))
                continue;
            IResponsePhysics* other = member->m_responsePhysics;
            if (other && other->getCollisionChecked() == collisionCheckedCounter)
                continue;
            if (other && (other->getCollisionGroups() & groups))
                continue;
            // A child is never tested against another root's child.
            if (object != rootObject(object) && member != candidateRoot)
                continue;
            const float memberRadius = member->getBoundingRadius();
            if (radius < kSizeFloor && memberRadius < kSizeFloor)
                continue;
            // The distance is taken after the relative motion: radii 1 and 2 reach 3, so a gap of
            // 3.5 closing by 1 becomes 2.5 and is tested.
            const Vec3 gap = object->getAbsolutePosition() - member->getAbsolutePosition() + e;
            const float reach = radius + memberRadius;
            if (gap.lengthSquared() > reach * reach)
                continue;
            if (other && fewVertices(response->getVertexCollision(0)) && fewVertices(other->getVertexCollision(0)))
                continue;

            // Two movable sides answer with half each; against a static one the share is full.
            const float share = isStatic(response) || isStatic(other) ? 1.0f : 0.5f;
            // The smaller one answers first; one at most a quarter of the
            // other's size, or a soldier, answers alone with the full share.
            if (candidateRootRadius > rootRadius) {
                // Root radii decide here, not those of the members: 1 against 4 answers alone, 1
                // against 3 shares the work.
                if (rootRadius <= kQuarter * candidateRootRadius || soldierRoot) {
                    response->checkObjectVsObject(object, member, dt, 1.0f);
                } else {
                    response->checkObjectVsObject(object, member, dt, share);
                    if (other)
                        other->checkObjectVsObject(member, object, dt, share);
                }
            } else if (candidateRootRadius <= kQuarter * rootRadius || isSoldier(candidateRoot)) {
                if (other)
                    other->checkObjectVsObject(member, object, dt, 1.0f);
            } else {
                if (other)
                    other->checkObjectVsObject(member, object, dt, share);
                response->checkObjectVsObject(object, member, dt, share);
            }
        }
    }
}

} // namespace vorn::mox2::world
