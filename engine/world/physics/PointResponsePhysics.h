#pragma once
// Collision responses of point-like objects (projectiles above all) and of
// immovable objects. A point-like response sweeps its object's motion of
// the frame as a segment against other objects' faces, the terrain and the
// water, keeps the earliest hit and reports it once to its own object when
// the manager applies the responses; it moves nothing itself. A static
// response answers nothing but exposes its object's collision meshes and
// chain, so that moving objects collide with it.

#include <vector>

#include "core/classes/RefCounted.h"
#include "engine/world/physics/Physics.h"
#include "engine/world/physics/PhysicsIds.h"
#include "engine/world/physics/PhysicsPool.h"

namespace vorn::mox2::world {

extern PhysicsPool pointResponsePhysicsPool;
extern PhysicsPool staticResponsePhysicsPool;

// False for material 90, which nothing collides with.
bool isSolidMaterial(int material);

// What the responses share: the owner, the reference count, the group bits
// and the cached collision meshes.
class ResponsePhysicsBase : public RefCounted<IResponsePhysics> {
public:
    IBase* queryInterface(unsigned int iid) const override;

    void setObject(IObject* object) override { m_object = object; }
    IObject* getObject() override { return m_object; }
    unsigned addToCollisionGroup(unsigned mask) override { return m_collisionGroups |= mask; }
    void removeFromCollisionGroup(unsigned mask) override { m_collisionGroups &= ~mask; }
    unsigned getCollisionGroups() override { return m_collisionGroups; }
    void setDirtyCollisionLodCache() override { m_vertexCollisionDirty = m_faceCollisionDirty = true; }
    IResponsePhysics* getRootResponse() override;

    void reset() override {}
    void impulseOn(const Vec3&, const Vec3&, const Vec3&, float, int, int) override {}
    void addFriction(IPhysicsNode*, float, float, float, float, float, float) override {}
    bool getIsIntersectingTerrain(Vec3&) override { return false; }
    unsigned char getPermanentGrip() override { return 0; }
    void setPermanentGrip(unsigned char) override {}
    void setSurfacePositionalSpeed(const Vec3&) override {}
    const Vec3& getSurfacePositionalSpeed() override;
    const Vec3& getPositionalAdjusts() override;

protected:
    ResponsePhysicsBase() = default;
    ~ResponsePhysicsBase() override = default;
    geom::ICollisionMesh* cachedVertexCollision();
    geom::IVectorCollider* cachedFaceCollision();

    IObject* m_object = nullptr;
    unsigned m_collisionGroups = 0;
    bool m_vertexCollisionDirty = true;
    bool m_faceCollisionDirty = true;
    geom::ICollisionMesh* m_vertexCollision = nullptr;
    geom::IVectorCollider* m_faceCollision = nullptr;
};

class PointResponsePhysics : public ResponsePhysicsBase {
public:
    PHYSICS_POOLED_CLASS(pointResponsePhysicsPool)

    PointResponsePhysics() = default;

    void solveImpulse(IPhysicsNode* node) override;
    void checkVsTerrain(float dt) override;
    void setCollisionChecked(unsigned stamp) override { m_collisionChecked = stamp; }
    unsigned getCollisionChecked() override { return m_collisionChecked; }
    void setDirtyNextToCheck() override {}
    IResponsePhysics* getNextToCheck() override { return nullptr; }
    IResponsePhysics* getSimpleNextToCheck() override { return nullptr; }
    void setNextToCheck(IResponsePhysics*) override {}
    void resetNextToCheck() override {}
    bool shouldCheckCollision() override { return true; }
    geom::IVectorCollider* getFaceCollision(unsigned char lod) override;
    geom::ICollisionMesh* getVertexCollision(unsigned char lod) override;
    void checkObjectVsObject(IObject* object, IObject* other, float dt, float factor) override;
    std::uint32_t getClassID() override { return CID_PointResponsePhysics; }

    // The stored hit; a negative best distance means none.
    struct Hit {
        float bestDistance = -1.0f;
        IObject* object = nullptr;
        Vec3 point;
        Vec3 ownPosition;
        Vec3 objectPosition;
        Vec3 velocity;
        Vec3 normal;
        int ownMaterial = 0;
        int material = 0;
    };
    const Hit& hit() const { return m_hit; }

private:
    // Keeps the hit when it lies further along the motion than the one kept.
    bool offer(const Vec3& point, IObject* object, const Vec3& velocity, const Vec3& normal, int material);

    unsigned m_collisionChecked = 0;
    Hit m_hit;
};

class StaticResponsePhysics : public ResponsePhysicsBase {
public:
    PHYSICS_POOLED_CLASS(staticResponsePhysicsPool)

    StaticResponsePhysics() = default;

    void solveImpulse(IPhysicsNode*) override {}
    void checkVsTerrain(float) override {}
    void setCollisionChecked(unsigned) override {}
    unsigned getCollisionChecked() override { return 0; }
    void setDirtyNextToCheck() override;
    IResponsePhysics* getNextToCheck() override;
    IResponsePhysics* getSimpleNextToCheck() override { return m_nextToCheck; }
    void setNextToCheck(IResponsePhysics* next) override
    {
        m_nextToCheck = next;
        m_nextToCheckDirty = false;
    }
    void resetNextToCheck() override
    {
        m_nextToCheckDirty = true;
        m_nextToCheck = nullptr;
    }
    bool shouldCheckCollision() override;
    geom::IVectorCollider* getFaceCollision(unsigned char lod) override;
    geom::ICollisionMesh* getVertexCollision(unsigned char lod) override;
    void checkObjectVsObject(IObject*, IObject*, float, float) override {}
    std::uint32_t getClassID() override { return CID_StaticResponsePhysics; }

    // Appends the responses of object, its following siblings and their
    // subtrees that belong in a chain.
    static void addToTmpResponseList(IObject* object);

private:
    bool m_nextToCheckDirty = true;
    IResponsePhysics* m_nextToCheck = nullptr;
};

} // namespace vorn::mox2::world
