#pragma once
// Plants for the vegetation tests and benchmark: a flat base terrain of a
// chosen size, and a plant as an object template and a geometry template of
// the same name whose geometry has a given radius (and may call itself a
// standard mesh of its template).

#include <string>

#include "core/classes/RefCounted.h"
#include "engine/geometry/module/GeometryModule.h"
#include "engine/geometry/faces/IGeometry.h"
#include "engine/world/objects/Object.h"
#include "engine/world/templates/ObjectTemplate.h"
#include "engine/world/tests/TerrainFake.h"
#include "engine/world/tests/WorldFakes.h"

namespace vegtest {

using namespace vorn::mox2;
using namespace vorn::mox2::geom;

// The base terrain: flat at height 0, size x size metres.
class SizedTerrain : public worldtest::FakeTerrain {
public:
    explicit SizedTerrain(float size) : m_size(size) {}
    float getSizeX() const override { return m_size; }
    float getSizeZ() const override { return m_size; }

private:
    float m_size;
};

// A geometry that may call itself a standard mesh of a named template.
class PlantGeometry : public worldtest::FakeGeometry, public IScaleable {
public:
    IBase* queryInterface(unsigned int iid) const override
    {
        if (iid == IID_IStandardMesh && meshTemplate)
            return static_cast<IGeometry*>(const_cast<PlantGeometry*>(this));
        if (iid == IID_IScaleable)
            return static_cast<IScaleable*>(const_cast<PlantGeometry*>(this));
        return FakeGeometry::queryInterface(iid);
    }
    int addRef() override { return FakeGeometry::addRef(); }
    int release() override { return FakeGeometry::release(); }
    IGeometryTemplate* getTemplate() override { return meshTemplate; }
    void setScale(const Vec3& s) override { scale = s; }
    const Vec3& getScale() override { return scale; }

    IGeometryTemplate* meshTemplate = nullptr;
    Vec3 scale{1.0f, 1.0f, 1.0f};
};

class PlantGeomTemplate : public RefCounted<IGeometryTemplate> {
public:
    explicit PlantGeomTemplate(float r, bool mesh) : radius(r), isMesh(mesh) {}
    IBase* queryInterface(unsigned int iid) const override
    {
        return iid == IID_IBase || iid == IID_IGeometryTemplate ? const_cast<PlantGeomTemplate*>(this) : nullptr;
    }
    unsigned int getClassID() const override { return 0x7E570001u; }
    void setName(const std::string& n) override { name = n; }
    const std::string& getName() const override { return name; }
    IGeometry* createGeometry() override
    {
        auto* g = new PlantGeometry();
        g->radius = radius;
        g->box.min = Vec3(-radius, -radius, -radius);
        g->box.max = Vec3(radius, radius, radius);
        g->box.radius = radius;
        g->meshTemplate = isMesh ? this : nullptr;
        return g;
    }
    bool preCache() override { return false; }

    std::string name;
    float radius;
    bool isMesh;
};

// Objects of a plant carry a geometry of the plant's geometry template.
class PlantTemplate : public world::ObjectTemplate {
public:
    std::uint32_t getClassID() const override { return world::CID_SimpleObjectTemplate; }
    world::IObject* createObject() const override
    {
        auto* o = new world::Object(this);
        if (IGeometryTemplate* t = geometryTemplateManager->getTemplate(getName())) {
            IGeometry* g = t->createGeometry();
            o->setComponent(IID_IGeometry, g);
            g->release();
        }
        ++made;
        return o;
    }
    mutable int made = 0;
};

} // namespace vegtest
