#pragma once
// Scenery for the grid and line tests: boxes whose geometry answers with a
// real simple collision mesh, placed on a flat fake terrain.

#include <memory>

#include "BoxGeometry.h"
#include "TerrainFake.h"
#include "WorldTestEnvironment.h"
#include "core/classes/RefCounted.h"

namespace worldtest {

inline constexpr float kGround = 10.0f;

// A fixture with a quad-tree grid over a 2048 x 2048 world and a flat ground.
class GridTest : public WorldTest {
protected:
    void SetUp() override
    {
        WorldTest::SetUp();
        manager().initGrid(Vec2(-1024, -1024), Vec2(1024, 1024), 0, Vec3());
    }

    // A box object standing on the ground at (x, z) (its centre half above
    // it plus lift), with collision unless told otherwise, in the grid.
    RecordingObject* placeBox(const std::string& label, float x, float z, float half, bool collision = true,
                              bool dynamic = false, float lift = 0.0f, int collisionLevels = 0)
    {
        RecordingObject* object = makeObject(label);
        auto* geometry = new BoxGeometry(half, collisionLevels);
        object->setComponent(geom::IID_IGeometry, geometry);
        geometry->release();
        std::uint32_t flags = OF_VISIBLE;
        if (collision)
            flags |= OF_HAS_COLLISION;
        if (dynamic)
            flags |= OF_DYNAMIC;
        object->updateFlags(flags, 0);
        object->updateFlags(OF_IN_GRID, 0);
        object->setAbsolutePosition(Vec3(x, m_terrain.getHeight(x, z) + half + lift, z));
        return object;
    }

    // A child with a box geometry of its own.
    RecordingObject* attachBox(IObject* parent, const std::string& label, float half)
    {
        RecordingObject* child = makeChild(parent, label);
        auto* geometry = new BoxGeometry(half);
        child->setComponent(geom::IID_IGeometry, geometry);
        geometry->release();
        return child;
    }

    static BoxGeometry* boxOf(IObject* object) { return static_cast<BoxGeometry*>(object->m_geometry); }

    FakeTerrain m_terrain{kGround};
};

} // namespace worldtest
