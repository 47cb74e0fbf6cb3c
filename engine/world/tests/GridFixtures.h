#pragma once
// Scenery for the grid and line tests: boxes whose geometry answers with a
// real simple collision mesh, placed on a flat fake terrain.

#include <memory>

#include "BoxGeometry.h"
#include "WorldTestEnvironment.h"
#include "core/RefCounted.h"
#include "engine/geometry/ITerrain.h"

namespace worldtest {

// Ground at a fixed height; objects stand on it.
class FlatTerrain : public RefCounted<geom::ITerrain> {
public:
    explicit FlatTerrain(float height) : m_height(height) {}
    IBase* queryInterface(unsigned int iid) const override
    {
        return iid == IID_IBase || iid == geom::IID_ITerrain ? const_cast<FlatTerrain*>(this) : nullptr;
    }
    float getSizeX() const override { return 2048.0f; }
    float getSizeZ() const override { return 2048.0f; }
    void setDebugRLEenabled(bool) override {}
    bool getDebugRLEenabled() override { return false; }
    void setShadowAmbient(const Vec3&) override {}
    const Vec3& getShadowAmbient() override { return m_zero; }
    void setShadowBorderFadeTime(float) override {}
    float getShadowBorderFadeTime() override { return 0.0f; }
    void setShadowSamplingCullY(float) override {}
    float getShadowSamplingCullY() override { return 0.0f; }
    geom::WaterPatch* getWaterPatches() override { return nullptr; }
    geom::WaterPatch* getWaterBelowPatches() override { return nullptr; }
    void setShadowStaticObjectsCullBox(Vec3&) override {}
    const Vec3& getShadowStaticObjectsCullBox() override { return m_zero; }
    float getIntensity(const Vec3&) override { return 1.0f; }
    float getHeight(float, float) const override { return m_height; }
    float getAltitude(const Vec3& p) const override { return p.y - m_height; }
    int getMaterial(float, float) const override { return 0; }
    void getNormal(float, float, Vec3& normal) const override { normal = Vec3(0, 1, 0); }
    float getHeightAndNormal(float, float, Vec3& normal) const override
    {
        normal = Vec3(0, 1, 0);
        return m_height;
    }
    float getSlope(float, float) const override { return 0.0f; }
    float getWaterLevel(float, float, float) const override { return -1000.0f; }
    bool getWaterVisible() override { return false; }
    float getXZScale() const override { return 1.0f; }

private:
    float m_height;
    Vec3 m_zero;
};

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

    FlatTerrain m_terrain{kGround};
};

} // namespace worldtest
