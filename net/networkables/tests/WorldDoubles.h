#pragma once
// A mobile physics node that keeps the six motion vectors and its sleep
// state, and an armour with settable hit points: what the networkables read
// of an object, for the tests and the fuzz target.

#include <cstddef>
#include <new>

#include "core/classes/RefCounted.h"
#include "engine/world/objects/ObjectServices.h"
#include "engine/world/tests/ArmorDouble.h"
#include "engine/world/physics/PointPhysicsNode.h"
#include "net/replication/Networkable.h"

namespace nettest {

using namespace vorn::mox2;
using namespace vorn::mox2::world;

class MobileNode : public StaticPhysicsNode {
public:
    // Larger than a pooled static body: from the heap.
    static void* operator new(std::size_t size) { return ::operator new(size); }
    static void operator delete(void* p) { ::operator delete(p); }
    bool getIsMobile() override { return mobile; }
    const Vec3& getPositionalSpeed() override { return positionalSpeed; }
    const Vec3& getRotationalSpeed() override { return rotationalSpeed; }
    const Vec3& getPositionalAcceleration() override { return positionalAcceleration; }
    const Vec3& getRotationalAcceleration() override { return rotationalAcceleration; }
    const Vec3& getPositionalFriction() override { return positionalFriction; }
    const Vec3& getRotationalFriction() override { return rotationalFriction; }
    void setPositionalSpeed(const Vec3& v) override { positionalSpeed = v; }
    void setRotationalSpeed(const Vec3& v) override { rotationalSpeed = v; }
    void setPositionalAcceleration(const Vec3& v) override { positionalAcceleration = v; }
    void setRotationalAcceleration(const Vec3& v) override { rotationalAcceleration = v; }
    void setPositionalFriction(const Vec3& v) override { positionalFriction = v; }
    void setRotationalFriction(const Vec3& v) override { rotationalFriction = v; }
    bool isSleeping() override { return sleeping; }
    void setSleepiness(int s) override { sleepiness = s; }
    void setIsAwake() override { awakened = true; }

    bool mobile = true;
    bool sleeping = false;
    int sleepiness = 0;
    bool awakened = false;
    Vec3 positionalSpeed, rotationalSpeed, positionalAcceleration, rotationalAcceleration, positionalFriction,
        rotationalFriction;
};

class Armor : public worldtest::BasicArmor {
};

// A template whose objects get no physics of their own.
template <typename T>
T& withoutPhysics(T& t)
{
    t.setHasMobilePhysics(false);
    t.setHasCollisionPhysics(false);
    return t;
}

// A new networkable of kind N bound to the object, which holds it.
template <typename N>
N* attachNetworkable(IObject* object, io::INetworkableInfo* info = nullptr)
{
    auto* n = static_cast<N*>(static_cast<NetworkableBase*>(N::create(io::IID_INetworkable, nullptr)));
    n->m_networkableInfo = info;
    n->init(object);
    object->setComponent(IID_INetworkable, static_cast<NetworkableBase*>(n));
    static_cast<NetworkableBase*>(n)->release();
    return n;
}

} // namespace nettest
