// Default bodies of the physics node face, kept by the bodies that check
// collisions every frame, and the response manager's singleton slot.

#include "engine/world/physics/Physics.h"

namespace vorn::mox2::world {

IResponsePhysicsManager* responsePhysicsManager = nullptr;

Vec3 IPhysicsNode::getCorrectedPositionalSpeed()
{
    return getPositionalSpeed();
}

Vec3 IPhysicsNode::getCorrectedTangentSpeed(const Vec3& point)
{
    return getTangentSpeed(point);
}

int IPhysicsNode::getFrameCount()
{
    return 0;
}

void IPhysicsNode::setFrameCount(int) {}

void IPhysicsNode::countDownFrameCount() {}

int IPhysicsNode::getFrameInterval()
{
    return 1;
}

void IPhysicsNode::setFrameInterval(int) {}

bool IPhysicsNode::getColliding()
{
    return true;
}

void IPhysicsNode::setColliding(bool) {}

void IPhysicsNode::updateCollisionInterval() {}

} // namespace vorn::mox2::world
