/*
 * Puts itself into the global slot geom::terrainBase on construction and gives the slot back on
 * destruction, so code that reads the slot in between gets the double's answers. Point queries
 * first ask the matching std::function and fall back to the plain member when none is set;
 * altitude and the combined height query go through getHeight, so they follow the same choice. Two
 * mutable members record what was asked. The shadow, patch and debug methods take no effect and
 * answer constants.
 */
#pragma once
// A terrain double, the scene's terrain while it lives: flat at a settable
// height, or shaped by a height function; water at a settable level or by a
// function; slope, material and the normal flat or by functions.

#include <functional>

#include "core/classes/RefCounted.h"
#include "engine/geometry/module/GeometryModule.h"
#include "engine/geometry/faces/ITerrain.h"

namespace worldtest {

using namespace vorn::mox2;

class FakeTerrain : public RefCounted<geom::ITerrain> {
public:
    // The terrain it stands in for keeps the slot's reference and is back
    // when the double goes.
    explicit FakeTerrain(float ground = 0.0f) : height(ground), m_previous(geom::terrainBase)
    {
        geom::terrainBase = this;
    }
    // The previous terrain returns if the slot still holds this double; otherwise the slot ends up
    // null. Nested doubles therefore have to go in reverse order of creation.
    ~FakeTerrain() override { geom::terrainBase = geom::terrainBase == this ? m_previous : nullptr; }

    IBase* queryInterface(unsigned int iid) const override
    {
        return iid == IID_IBase || iid == geom::IID_ITerrain ? const_cast<FakeTerrain*>(this) : nullptr;
    }
    float getSizeX() const override { return 1024; }
    float getSizeZ() const override { return 1024; }
    void setDebugRLEenabled(bool) override {}
    bool getDebugRLEenabled() override { return false; }
    void setShadowAmbient(const Vec3&) override {}
    const Vec3& getShadowAmbient() override { return m_zero; }
    void setShadowBorderFadeTime(float) override {}
    float getShadowBorderFadeTime() override { return 0; }
    void setShadowSamplingCullY(float) override {}
    float getShadowSamplingCullY() override { return 0; }
    geom::WaterPatch* getWaterPatches() override { return nullptr; }
    geom::WaterPatch* getWaterBelowPatches() override { return nullptr; }
    void setShadowStaticObjectsCullBox(Vec3&) override {}
    const Vec3& getShadowStaticObjectsCullBox() override { return m_zero; }
    float getIntensity(const Vec3&) override { return 1; }
    float getHeight(float x, float z) const override { return heightAt ? heightAt(x, z) : height; }
    // Follows heightAt too: over ground at 10, a point with y 12.5 has altitude 2.5.
    float getAltitude(const Vec3& p) const override { return p.y - getHeight(p.x, p.z); }
    int getMaterial(float x, float z) const override { return materialAt ? materialAt(x, z) : 0; }
    void getNormal(float x, float z, Vec3& n) const override
    {
        // Counted here and not in getHeightAndNormal, so the count tells how often the normal
        // alone was asked for.
        ++normalQueries;
        n = normalAt ? normalAt(x, z) : Vec3(0, 1, 0);
    }
    float getHeightAndNormal(float x, float z, Vec3& n) const override
    {
        // Straight up even when normalAt is set; the height still follows heightAt.
        n = Vec3(0, 1, 0);
        return getHeight(x, z);
    }
    float getSlope(float x, float z) const override { return slopeAt ? slopeAt(x, z) : slope; }
    float getWaterLevel(float x, float z, float y) const override
    {
        // waterAt is not given y, so a test that cares about the height of the query reads it
        // here.
        lastWaterQueryY = y;
        return waterAt ? waterAt(x, z) : water;
    }
    bool getWaterVisible() override { return false; }
    float getXZScale() const override { return xzScale; }

    float height = 0.0f;
    // Far below the default ground of 0, so the terrain is dry until a test raises it.
    float water = -1000.0f;
    float xzScale = 2.0f;
    float slope = 0.0f;
    std::function<float(float, float)> heightAt;
    std::function<float(float, float)> slopeAt;
    std::function<float(float, float)> waterAt;
    std::function<int(float, float)> materialAt;
    std::function<Vec3(float, float)> normalAt; // getNormal only
    mutable int normalQueries = 0;
    mutable float lastWaterQueryY = 0.0f;

private:
    Vec3 m_zero;
    geom::ITerrain* m_previous;
};

} // namespace worldtest
