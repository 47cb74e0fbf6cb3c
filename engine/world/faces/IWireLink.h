#pragma once
// What the physics of the world asks of a rope segment of a winch (the
// edition objects implement it): whether a local player steers it, and
// which of its vertices touch the ground.

namespace vorn::mox2::world {

class IWireLink {
public:
    virtual bool isInLocalPCO() const = 0;
    virtual void setColliding(bool colliding) = 0;

protected:
    ~IWireLink() = default;
};

} // namespace vorn::mox2::world
