#pragma once
// The faces through which the rest of the engine reaches geometry: a
// geometry instance is the drawable and testable shape a world object holds
// as its geometry component; it is made from a named, shared template that
// the template manager keeps. The server draws nothing, so the drawing
// operations only keep their places at the head of every geometry's table.
//
// queryInterface adds no reference: keep a pointer beyond the call and
// addRef it yourself.

#include <cstdint>
#include <string>
#include <vector>

#include "core/math/BoundingBox.h"
#include "core/classes/IBase.h"
#include "core/math/Mat4.h"
#include "core/math/Vec.h"
#include "engine/geometry/faces/GeometryIds.h"

namespace vorn::mox2::rend {
class IRenderView;
}

namespace vorn::mox2::geom {

class IGeometryTemplate;

// Context handed to drawing; its first operation names its kind by an
// interface id (a replace-shader context answers IID_IReplaceShaderContext).
class IRenderContext : public IBase {
public:
    virtual std::uint32_t getContextType() const = 0;
};

// Anything that can be drawn.
class IRenderable : public IBase {
public:
    virtual void draw(rend::IRenderView* view, IRenderContext* context) = 0;
    virtual int getSortMode() = 0;
    virtual bool isSupported(IRenderContext* context) = 0;
};

// One instance of geometry. Answers IID_IRenderable and IID_IGeometry with
// this same face.
class IGeometry : public IRenderable {
public:
    // The template the instance was made from (no reference added).
    virtual IGeometryTemplate* getTemplate() = 0;
    // Box in the instance's local space.
    virtual const LocalBoundingBox& getBoundingBox() = 0;
    virtual float getRadius() = 0;
    virtual void setTransformation(const Mat4& m) = 0;
    virtual void overideTransformation(bool on);
    virtual void setIntensity(float intensity, float second) = 0;
    virtual float getIntensity() const;
    virtual void setCullParams(const Vec3& centre, float radius);
};

// Named, shared description from which geometry instances are made.
class IGeometryTemplate : public IPersist {
public:
    // getClassID (from IPersist) answers the template's CID_ constant.
    virtual void setName(const std::string& name) = 0;
    virtual const std::string& getName() const = 0;
    // New instance owned by the caller (count 1), or null.
    virtual IGeometry* createGeometry() = 0;
    // Loads what the template needs before first use; true when this call
    // did work.
    virtual bool preCache() = 0;

    // Read and written directly by the template manager: cleared when it
    // creates the template, set whenever the template is fetched by name.
    std::uint8_t m_used = 0;
};

// Registry of geometry templates by name (compared without regard to case).
class IGeometryTemplateManager : public IBase {
public:
    virtual void addTemplate(IGeometryTemplate* t, const std::string& name) = 0;
    virtual IGeometryTemplate* createTemplate(std::uint32_t classId, const std::string& name) = 0;
    virtual IGeometryTemplate* getTemplate(const std::string& name) = 0;
    virtual void setActive(IGeometryTemplate* t) = 0;
    virtual IGeometryTemplate* getActive() = 0;
    virtual void deleteAll() = 0;
    virtual const std::vector<IGeometryTemplate*>& getAllUsedTemplates() const = 0;
    virtual const std::string& getWorkingFolderAndFile(IGeometryTemplate* t) const = 0;
    virtual void preCreateInstances() = 0;
    virtual void releasePreCreateInstances() = 0;
    virtual bool registerTemplate(IGeometryTemplate* t) = 0;
    virtual bool unregisterTemplate(IGeometryTemplate* t) = 0;
};

// Anything a moving point can hit. The segment runs from position to
// position + movement in world space; transform places the collider
// (rows 0..2 axes, row 3 position). True on a hit, with the world normal and
// contact point; normalDot is the normal's dot product with the movement;
// hitDistance is the distance callers compare and report, endDistance a
// second signed distance of the contact. material may be null; when given,
// an implementation may filter by its incoming value and stores the hit
// face's material.
class IVectorCollider : public IBase {
public:
    virtual bool getDistanceToGeometry(bool doubleSided, const Mat4& transform, const Vec3& position,
                                       const Vec3& movement, Vec3& outNormal, Vec3& outPoint,
                                       float& normalDot, float& endDistance, float& hitDistance,
                                       int* material) const = 0;
};

// Geometry or templates with a non-uniform scale.
class IScaleable : public IBase {
public:
    virtual void setScale(const Vec3& scale) = 0;
    virtual const Vec3& getScale() = 0;
};

} // namespace vorn::mox2::geom
