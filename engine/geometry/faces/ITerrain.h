#pragma once
// The level's ground as physics, collision response, projectiles, the world
// objects and the AI query it, and the grid of height samples below it.
// X and Z are the horizontal world coordinates, Y is up.

#include <cstdint>

#include "core/classes/IBase.h"
#include "core/math/Vec.h"
#include "engine/geometry/faces/GeometryIds.h"

namespace vorn::mox2::geom {

class WaterPatch;

class ITerrain : public IBase {
public:
    // Extent along x and z in world units.
    virtual float getSizeX() const = 0;
    virtual float getSizeZ() const = 0;
    virtual void setDebugRLEenabled(bool enabled) = 0;
    virtual bool getDebugRLEenabled() = 0;
    virtual void setShadowAmbient(const Vec3& ambient) = 0;
    virtual const Vec3& getShadowAmbient() = 0;
    virtual void setShadowBorderFadeTime(float time) = 0;
    virtual float getShadowBorderFadeTime() = 0;
    virtual void setShadowSamplingCullY(float y) = 0;
    virtual float getShadowSamplingCullY() = 0;
    // Surface water and water below the terrain, or null.
    virtual WaterPatch* getWaterPatches() = 0;
    virtual WaterPatch* getWaterBelowPatches() = 0;
    virtual void setShadowStaticObjectsCullBox(Vec3& box) = 0;
    virtual const Vec3& getShadowStaticObjectsCullBox() = 0;
    // Light intensity at a point.
    virtual float getIntensity(const Vec3& position) = 0;
    virtual float getHeight(float x, float z) const = 0;
    // Height of p above the ground below it.
    virtual float getAltitude(const Vec3& p) const = 0;
    virtual int getMaterial(float x, float z) const = 0;
    virtual void getNormal(float x, float z, Vec3& normal) const = 0;
    virtual float getHeightAndNormal(float x, float z, Vec3& normal) const = 0;
    // Slope angle in radians.
    virtual float getSlope(float x, float z) const = 0;
    // Water level that applies to a point of height y at (x, z).
    virtual float getWaterLevel(float x, float z, float y) const = 0;
    virtual bool getWaterVisible() = 0;
    // World units per height sample.
    virtual float getXZScale() const = 0;
    virtual float getTextureLodFactor();
    virtual void setTextureLodFactor(float factor);
};

// Height samples addressed by integer sample coordinates.
class IHeightMap : public IBase {
public:
    virtual void clear() = 0;
    // Ray in sample space; true with the hit point in out.
    virtual bool intersectRay(const Vec3& start, const Vec3& end, const Vec3& dir, Vec3& out) = 0;
    virtual int getSizeX() const = 0;
    virtual int getSizeZ() const = 0;
    virtual int getHeight(int x, int z) const = 0;
    // First of the unsigned 16-bit samples, or null.
    virtual const std::uint16_t* getDataPtr() const = 0;
};

} // namespace vorn::mox2::geom
