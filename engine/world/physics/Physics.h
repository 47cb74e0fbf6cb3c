/*
 * Splits the physics of a world object into two contracts, a body for its motion and a response
 * for its collisions, each tied back to the object by a plain pointer. Most calls are pure
 * virtual; the exceptions in the body are the corrected speeds and the check interval group, whose
 * defaults describe a body that is checked every frame. Responses carry their own list links, so a
 * list needs no separate nodes.
 */
#pragma once
// The physics faces a world object holds: its physics body (node) and its
// collision response, and the response manager that keeps root objects in
// the collision step. The physics library implements them; the world
// object core only links and unlinks them as the object tree changes.

#include <cstdint>

#include "core/classes/IBase.h"
#include "core/math/Mat4.h"
#include "core/math/Vec.h"
#include "engine/world/module/WorldIds.h"

namespace vorn::mox2::geom {
// Named only through pointers here, so declarations are enough; code that calls into a collider or
// mesh has to include its geometry header.
class IVectorCollider;
class ICollisionMesh;
} // namespace vorn::mox2::geom

namespace vorn::mox2::world {

class IObject;

// The physics body of one world object (its owner). Speeds, accelerations
// and frictions are world-space vectors.
class IPhysicsNode : public IBase {
public:
    virtual void setCompositeObject(IObject* owner) = 0;
    virtual IObject* getCompositeObject() = 0;
    virtual void setParent(IPhysicsNode* parent) = 0;
    virtual IPhysicsNode* getParent() = 0;
    virtual float getBoundingRadius() = 0;
    // Returned by reference, as are many of the vectors below: copy the value if the old one is
    // still needed after a call that may change the body.
    virtual const Mat4& getAbsoluteTransformation() = 0;
    virtual void setAbsoluteTransformation(const Mat4& m) = 0;
    virtual const Mat4& getRelativeTransformation() = 0;
    virtual const Vec3& getAbsolutePosition() = 0;
    virtual void setAbsolutePosition(const Vec3& p) = 0;
    virtual const Vec3& getRelativePosition() = 0;
    virtual const Vec3& getPositionalSpeed() = 0;
    // The default returns getPositionalSpeed unchanged. It comes by value, so an override can
    // return a computed speed without storing it in the body.
    virtual Vec3 getCorrectedPositionalSpeed();
    // The default forwards to getTangentSpeed through the virtual call, so a body that overrides
    // only getTangentSpeed gets the same result from both.
    virtual Vec3 getCorrectedTangentSpeed(const Vec3& point);
    virtual const Vec3& getRotationalSpeed() = 0;
    virtual void setPositionalSpeed(const Vec3& v) = 0;
    virtual void setRotationalSpeed(const Vec3& v) = 0;
    virtual void addPositionalSpeed(const Vec3& v) = 0;
    virtual void addRotationalSpeed(const Vec3& v) = 0;
    virtual void setPositionalAcceleration(const Vec3& a) = 0;
    virtual void setRotationalAcceleration(const Vec3& a) = 0;
    // A vector, unlike the single friction number that the material lookup gives for a material.
    virtual void setPositionalFriction(const Vec3& f) = 0;
    virtual void setRotationalFriction(const Vec3& f) = 0;
    virtual void addSpeedAtAbsolutePosition(const Vec3& point, const Vec3& speed) = 0;
    virtual void addSpeedAtRelativePosition(const Vec3& offset, const Vec3& speed) = 0;
    virtual void addAccelerationAtAbsolutePosition(const Vec3& point, const Vec3& acceleration) = 0;
    virtual void addAccelerationAtRelativePosition(const Vec3& offset, const Vec3& acceleration) = 0;
    virtual void addFrictionAtAbsolutePosition(const Vec3& point, const Vec3& friction) = 0;
    virtual Vec3 getTangentSpeed(const Vec3& point) = 0;
    virtual Vec3 getTangentSpeedAtRelativePosition(const Vec3& offset) = 0;
    virtual const Vec3& getPositionalAcceleration() = 0;
    virtual const Vec3& getRotationalAcceleration() = 0;
    virtual const Vec3& getPositionalFriction() = 0;
    virtual const Vec3& getRotationalFriction() = 0;
    virtual void setDragOffset(const Vec3& offset) = 0;
    virtual const Vec3& getDragOffset() = 0;
    virtual void updatePhysics(float dt) = 0;
    virtual void setDrag(float drag) = 0;
    virtual float getDrag() = 0;
    virtual void setMass(float mass) = 0;
    virtual float getMass() = 0;
    virtual void setCenterOfMassOffset(const Vec3& offset) = 0;
    virtual const Vec3& getCenterOfMassOffset() = 0;
    virtual void setInertiaModifier(const Vec3& modifier) = 0;
    virtual const Vec3& getInertiaModifier() = 0;
    virtual void setGravityModifier(float modifier) = 0;
    virtual float getGravityModifier() = 0;
    virtual void setHasSeparatePhysicsUpdate(bool separate) = 0;
    virtual bool getHasSeparatePhysicsUpdate() = 0;
    virtual void setUnderWater(float depth) = 0;
    virtual float getUnderWater() = 0;
    virtual void reset() = 0;
    virtual bool isSleeping() = 0;
    virtual void setIsSleeping() = 0;
    virtual void setIsAwake() = 0;
    virtual void setSleepiness(int sleepiness) = 0;
    virtual int getSleepiness() = 0;
    virtual bool getIsMobile() = 0;
    virtual bool getIsPoint() = 0;
    virtual bool getJustWokeUp() = 0;
    // From here to updateCollisionInterval the defaults work as a set: count 0, interval 1,
    // colliding true, and setters that drop their value. A body that spaces out its checks has to
    // override getters and setters together; with only setFrameInterval overridden,
    // getFrameInterval would still answer 1.
    virtual int getFrameCount();
    virtual void setFrameCount(int count);
    virtual void countDownFrameCount();
    virtual int getFrameInterval();
    virtual void setFrameInterval(int interval);
    virtual bool getColliding();
    // The default ignores the value: after setColliding(false), the default getColliding still
    // returns true.
    virtual void setColliding(bool colliding);
    // Does nothing by default, which leaves the interval at 1. Under the rule in CollisionSettings
    // and its starting values, a squared speed of 10 gives 50 / 10 = 5 frames, a squared speed of
    // 4 gives 12.5, held to 6, and 25 or more means every frame.
    virtual void updateCollisionInterval();
};

// Declared ahead because the list below points to responses, while the response class in turn
// takes the list as a parameter.
class IResponsePhysics;

// First and last element of a list linked through the responses themselves.
struct ResponsePhysicsList {
    // Both ends are null in an empty list.
    IResponsePhysics* first = nullptr;
    IResponsePhysics* last = nullptr;
};

// The collision response of one world object.
class IResponsePhysics : public IBase {
public:
    // False, changing nothing, when the element is linked already.
    bool pushBackOnList(ResponsePhysicsList& list);
    // False when the links do not fit the list.
    bool removeFromList(ResponsePhysicsList& list);

    virtual void setObject(IObject* object) = 0;
    virtual IObject* getObject() = 0;
    virtual void reset() = 0;
    // The material indices are signed, as in the material lookup of the physics; the table adapter
    // converts them to unsigned ids.
    virtual void impulseOn(const Vec3& point, const Vec3& velocity, const Vec3& normal, float depth,
                           int material, int otherMaterial) = 0;
    virtual void solveImpulse(IPhysicsNode* node) = 0;
    virtual void addFriction(IPhysicsNode* node, float, float, float, float, float, float) = 0;
    virtual void checkVsTerrain(float dt) = 0;
    virtual void setCollisionChecked(unsigned stamp) = 0;
    virtual unsigned getCollisionChecked() = 0;
    virtual unsigned addToCollisionGroup(unsigned mask) = 0;
    virtual void removeFromCollisionGroup(unsigned mask) = 0;
    virtual unsigned getCollisionGroups() = 0;
    virtual void setDirtyNextToCheck() = 0;
    virtual IResponsePhysics* getNextToCheck() = 0;
    virtual IResponsePhysics* getSimpleNextToCheck() = 0;
    virtual void setNextToCheck(IResponsePhysics* next) = 0;
    virtual void resetNextToCheck() = 0;
    virtual bool shouldCheckCollision() = 0;
    virtual void setDirtyCollisionLodCache() = 0;
    virtual geom::IVectorCollider* getFaceCollision(unsigned char lod) = 0;
    virtual geom::ICollisionMesh* getVertexCollision(unsigned char lod) = 0;
    virtual void checkObjectVsObject(IObject* object, IObject* other, float dt, float factor) = 0;
    // Tells the kinds of response apart: they have separate class ids (50221, 50222 and 50223),
    // whereas the node classes share 50211.
    virtual std::uint32_t getClassID() = 0;
    virtual bool getIsIntersectingTerrain(Vec3& point) = 0;
    virtual unsigned char getPermanentGrip() = 0;
    // Takes PhysicsGripFlags values narrowed to one byte. The largest named one is 36, so all of
    // them fit; a flag above 128 would not.
    virtual void setPermanentGrip(unsigned char flags) = 0;
    virtual void setSurfacePositionalSpeed(const Vec3& speed) = 0;
    virtual const Vec3& getSurfacePositionalSpeed() = 0;
    virtual const Vec3& getPositionalAdjusts() = 0;
    virtual IResponsePhysics* getRootResponse() = 0;

    // One pair of links per response, so it can stand in only one list at a time and has to leave
    // that list before it joins another. Change the links through pushBackOnList and
    // removeFromList, which keep the ends of the list in step.
    IResponsePhysics* m_previous = nullptr;
    IResponsePhysics* m_next = nullptr;
};

// Keeps the root objects that the collision step checks.
class IResponsePhysicsManager : public IBase {
public:
    // Meant for root objects: an object that gains a parent has to be taken out again, and one
    // that loses its parent put in.
    virtual void addObject(IObject* object) = 0;
    virtual void removeObject(IObject* object) = 0;
    virtual void update(float dt, IObject* object) = 0;
    virtual void reset() = 0;
    virtual void resetCachedCollisionObjects() = 0;
    virtual geom::IVectorCollider* getTerrainVectorCollider() = 0;
};

// Singleton slot, null until the physics library's manager is created.
extern IResponsePhysicsManager* responsePhysicsManager;

} // namespace vorn::mox2::world
