#pragma once
// A ground contact double for tests that move a soldier by hand: it keeps
// the surface speed the soldier asks for, which the real contact response
// would carry him at.

#include <cstddef>
#include <new>

#include "engine/world/physics/PointResponsePhysics.h"

namespace worldtest {

class SurfaceResponse : public vorn::mox2::world::StaticResponsePhysics {
public:
    // Off the physics pools, which these tests do not set up.
    static void* operator new(std::size_t size) { return ::operator new(size); }
    static void operator delete(void* p) { ::operator delete(p); }
    void setSurfacePositionalSpeed(const vorn::mox2::Vec3& v) override { surface = v; }
    const vorn::mox2::Vec3& getSurfacePositionalSpeed() override { return surface; }
    vorn::mox2::Vec3 surface;
};

} // namespace worldtest
