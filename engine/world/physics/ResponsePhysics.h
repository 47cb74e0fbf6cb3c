#pragma once
// The collision response of movable rigid objects: vehicles and their
// parts, soldiers, bouncing projectiles, crates. During detection it tests
// its object's collision vertices against other objects' faces and against
// the terrain, asks both objects' handlers about fast contacts and gathers
// the accepted ones; afterwards it turns them into a position correction
// and a speed change, and applies static and sliding friction with the grip
// of plain contact, rolling wheels and engine-driven wheels.

#include "core/math/BoundingBox.h"
#include "engine/world/faces/IEngineDrive.h"
#include "engine/world/physics/PointResponsePhysics.h"

namespace vorn::mox2::world {

extern PhysicsPool responsePhysicsPool;

inline constexpr std::uint32_t CID_ClusterProjectileTemplate = 38073;
inline constexpr std::uint32_t CID_SpringTemplate = 38017;

// node's positional acceleration plus its rotational acceleration turned
// about the point.
Vec3 getTangentAcceleration(IPhysicsNode* node, const Vec3& point);

class ResponsePhysics : public StaticResponsePhysics {
public:
    PHYSICS_POOLED_CLASS(responsePhysicsPool)

    ResponsePhysics() = default;

    std::uint32_t getClassID() override { return CID_ResponsePhysics; }
    void reset() override;
    void impulseOn(const Vec3& point, const Vec3& velocity, const Vec3& normal, float depth, int material,
                   int otherMaterial) override;
    void solveImpulse(IPhysicsNode* node) override;
    void addFriction(IPhysicsNode* node, float, float, float, float, float, float) override;
    void checkVsTerrain(float dt) override;
    void setCollisionChecked(unsigned stamp) override { m_collisionChecked = stamp; }
    unsigned getCollisionChecked() override { return m_collisionChecked; }
    IResponsePhysics* getNextToCheck() override;
    void checkObjectVsObject(IObject* object, IObject* other, float dt, float factor) override;
    bool getIsIntersectingTerrain(Vec3& point) override
    {
        point = m_terrainIntersectionPoint;
        return m_intersectingTerrain;
    }
    unsigned char getPermanentGrip() override { return m_permanentGrip; }
    void setPermanentGrip(unsigned char flags) override { m_permanentGrip = flags; }
    void setSurfacePositionalSpeed(const Vec3& speed) override { m_surfacePositionalSpeed = speed; }
    const Vec3& getSurfacePositionalSpeed() override { return m_surfacePositionalSpeed; }
    const Vec3& getPositionalAdjusts() override { return m_positionalAdjusts; }

    // The oriented-box pre-test of object (this component's owner or a
    // member of its chain) against other, one of them swept along the
    // relative motion of the frame.
    bool checkBoundingBoxes(IObject* object, IObject* other, float dt);
    // Turns the owner as a wheel by spin over its radius.
    void SpinWheel(float spin);

    int contactCount() const { return m_contactCount; }
    const Vec3& meanContactNormal() const { return m_meanContactNormal; }
    const Vec3& meanContactVelocity() const { return m_meanContactVelocity; }
    const Vec3& meanContactPoint() const { return m_meanContactPoint; }
    const Vec3& velocityCorrection() const { return m_velocityCorrection; }
    const Vec3& rootAdjusts() const { return m_rootAdjusts; }
    unsigned char gripState() const { return m_gripState; }
    void setGripState(unsigned char state) { m_gripState = state; }
    float wheelAngle() const { return m_wheelAngle; }
    void setWheelAngle(float angle) { m_wheelAngle = angle; }
    float friction() const { return m_friction; }
    float elasticity() const { return m_elasticity; }
    float resistance() const { return m_resistance; }
    void setMaterialValues(float friction, float elasticity, float resistance)
    {
        m_friction = friction;
        m_elasticity = elasticity;
        m_resistance = resistance;
    }

private:
    void soldierPush(IObject* object, IObject* other);
    void tumble();
    void clearContacts();

    Vec3 m_positionalAdjusts;
    Vec3 m_rootAdjusts;
    Vec3 m_velocityCorrection;
    Vec3 m_surfacePositionalSpeed;
    Vec3 m_meanContactNormal;
    Vec3 m_meanContactVelocity;
    Vec3 m_meanContactPoint;
    int m_contactCount = 0;
    float m_friction = 1.0f;
    float m_elasticity = 0.0f;
    float m_resistance = 0.0f;
    unsigned char m_gripState = 0;
    unsigned char m_permanentGrip = 0;
    unsigned m_collisionChecked = 0;
    float m_wheelAngle = 0.0f;
    Vec3 m_terrainIntersectionPoint;
    bool m_intersectingTerrain = false;

    // The ground last found under each of the first vertices: a vertex at
    // the same x and z to the bit (both in m_keptPoint), under the same
    // terrain stamp, has the same height, and once it touched, the same
    // normal and material. Bit i of a mask: vertex i's height, or its normal
    // and material, kept.
    static constexpr unsigned kKeptGround = 8;
    std::uint64_t m_groundStamp = 0;
    unsigned char m_keptHeights = 0;
    unsigned char m_keptNormals = 0;
    std::uint64_t m_keptPoint[kKeptGround] = {};
    float m_keptHeight[kKeptGround] = {};
    int m_keptMaterial[kKeptGround] = {};
    Vec3 m_keptNormal[kKeptGround];
};

} // namespace vorn::mox2::world
