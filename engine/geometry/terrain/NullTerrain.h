/*
 * Implements the height-map and terrain interfaces with fixed answers. Setters drop their
 * arguments, so no getter reflects an earlier set and the calls need no order. The ground queries
 * share kGroundHeight and so agree with each other and with the collision test, while the water
 * level comes from a member that nothing in the class writes.
 */
#pragma once
// What every terrain and height-map query reaches while no level terrain is
// loaded: flat ground at height 10 with water at 70, and an empty height map
// that reports size and height -1.

#include "core/classes/RefCounted.h"
#include "engine/geometry/faces/IGeometry.h"
#include "engine/geometry/faces/ITerrain.h"

namespace vorn::mox2::geom {

// The -1 from getHeight cannot be mistaken for a sample, because HeightMap stores unsigned values
// and answers 0 when empty. A loop bounded by these sizes runs zero times, but a reader of
// getDataPtr has to expect null.
class NullHeightMap : public RefCounted<IHeightMap> {
public:
    IBase* queryInterface(unsigned int iid) const override;
    void clear() override {}
    bool intersectRay(const Vec3&, const Vec3&, const Vec3&, Vec3&) override { return false; }
    int getSizeX() const override { return -1; }
    int getSizeZ() const override { return -1; }
    int getHeight(int, int) const override { return -1; }
    const std::uint16_t* getDataPtr() const override { return nullptr; }
};

class NullTerrain : public RefCounted<ITerrain>, public IVectorCollider {
public:
    static constexpr float kGroundHeight = 10.0f;

    NullTerrain() = default;
    ~NullTerrain() override;

    // Both base interfaces lead to IBase. Overriding here sends reference calls made through
    // either one to the single count in RefCounted<ITerrain>.
    int addRef() override { return RefCounted<ITerrain>::addRef(); }
    int release() override { return RefCounted<ITerrain>::release(); }
    IBase* queryInterface(unsigned int iid) const override;

    float getSizeX() const override { return -1.0f; }
    float getSizeZ() const override { return -1.0f; }
    void setDebugRLEenabled(bool) override {}
    bool getDebugRLEenabled() override { return false; }
    void setShadowAmbient(const Vec3&) override {}
    const Vec3& getShadowAmbient() override;
    void setShadowBorderFadeTime(float) override {}
    float getShadowBorderFadeTime() override { return 0.0f; }
    void setShadowSamplingCullY(float) override {}
    float getShadowSamplingCullY() override { return 0.0f; }
    WaterPatch* getWaterPatches() override { return nullptr; }
    WaterPatch* getWaterBelowPatches() override { return nullptr; }
    void setShadowStaticObjectsCullBox(Vec3&) override {}
    const Vec3& getShadowStaticObjectsCullBox() override;
    float getIntensity(const Vec3&) override { return 0.0f; }
    float getHeight(float, float) const override { return kGroundHeight; }
    // Signed: a point at y = 4 gives -6, below the ground.
    float getAltitude(const Vec3& p) const override { return p.y - kGroundHeight; }
    int getMaterial(float, float) const override { return 0; }
    void getNormal(float, float, Vec3& normal) const override { normal = Vec3(0.0f, 1.0f, 0.0f); }
    float getHeightAndNormal(float, float, Vec3& normal) const override
    {
        normal = Vec3(0.0f, 1.0f, 0.0f);
        return kGroundHeight;
    }
    float getSlope(float, float) const override { return 0.0f; }
    // The level ignores its arguments and lies 60 above the ground, yet getWaterVisible answers
    // false. A caller testing the level alone would take the ground for submerged.
    float getWaterLevel(float, float, float) const override { return m_waterLevel; }
    bool getWaterVisible() override { return false; }
    // Zero, not one: a caller that divides by the scale has to test it first.
    float getXZScale() const override { return 0.0f; }

    // The null terrain's own entries; nothing to draw or shade.
    virtual void drawWater() {}
    virtual int getFullMaterial(float, float) const { return 0; }
    virtual void setLightVector(const Vec3&) {}
    virtual void getShadowCells() {}
    virtual void drawShadowCells() {}

    // Flat ground at height 10; see the .cpp for the distances written.
    bool getDistanceToGeometry(bool doubleSided, const Mat4& transform, const Vec3& position,
                               const Vec3& movement, Vec3& outNormal, Vec3& outPoint, float& normalDot,
                               float& endDistance, float& hitDistance, int* material) const override;

private:
    float m_waterLevel = 70.0f;
};

} // namespace vorn::mox2::geom
