#pragma once
// The faces of meshes: a mesh template stands for one ".sm" file of the game
// data and keeps what the server needs of it (box, collision slots, levels
// of detail, render parameters it only reports back); a mesh instance is the
// geometry of one world object that shows the mesh. Skinned meshes add a
// skin to the template and a skeleton to the instance.

#include <string>

#include "core/math/Mat4.h"
#include "core/math/Vec.h"
#include "engine/geometry/faces/IGeometry.h"

namespace vorn::anim {
class Skeleton;
}

namespace vorn::mox2::geom {

class IStandardMeshTemplate : public IGeometryTemplate {
public:
    // Written by the game and the driver; nothing in the mesh code reads it.
    static bool allowPrecaching;

    virtual void setFile(const std::string& file) = 0;
    virtual const std::string& getFile() = 0;
    // Number of kept levels of detail.
    virtual unsigned getLodCount() = 0;
    // Indexes 0 to 9; any other is ignored.
    virtual void setLodDistance(unsigned index, float distance) = 0;
    // 0 for an index at or beyond the kept count (or beyond the table).
    virtual float getLodDistance(unsigned index) = 0;
    virtual void reload() = 0;
    virtual void setTextureFadeMaxDist(float distance) = 0;
    virtual float getTextureFadeMaxDist() = 0;
    virtual void setAlphaLodDistance(float distance) = 0;
    virtual float getAlphaLodDistance() = 0;
    virtual void setAlphaTestValue(float value) = 0;
    virtual float getAlphaTestValue() = 0;
    virtual void setTriangleSortLodDistance(float distance) = 0;
    virtual float getTriangleSortLodDistance() = 0;
    virtual void setuseCluster(const std::string& text) = 0;
    virtual const std::string& getuseCluster() = 0;
    virtual void setHasDynamicShadow(bool on) = 0;
    virtual bool getHasDynamicShadow() = 0;
    virtual void setShadowAmbient(const Vec3& colour) = 0;
    virtual const Vec3& getShadowAmbient() = 0;
    virtual void setCullFactor(float factor) = 0;
    virtual float getCullFactor() const = 0;
};

class IAnimatedMeshTemplate : public IBase {
public:
    virtual void setSkin(const std::string& skin) = 0;
    virtual const std::string& getSkin() const = 0;
};

class IStandardMesh : public IGeometry {
public:
    // Rebuilds the shared template, for every instance of it.
    virtual void reload() = 0;
    virtual void setOpacity(float opacity) = 0;
    virtual float getOpacity() const = 0;
    virtual const Mat4& getScaledTransform() const = 0;
};

// A first-person field of view of its own.
class IViewModifier : public IBase {
public:
    virtual void setFieldOfView(float fov) = 0;
    virtual float getFieldOfView() = 0;
};

class IAnimatedMesh : public IBase {
public:
    // Not owned; ignored when it has another bone count than the present one.
    virtual void setSkeleton(anim::Skeleton* skeleton) = 0;
    virtual void setTextureTransform(const Mat4& m) = 0;
};

} // namespace vorn::mox2::geom
