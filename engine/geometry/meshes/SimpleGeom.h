#pragma once
// Sphere, box and plane geometry. Nothing is drawn on the server: the
// classes keep their properties, answer box and radius from the scale, and
// pass tessellation and shader changes of a template on to its instances.

#include <list>
#include <string>

#include "core/classes/RefCounted.h"
#include "engine/geometry/faces/ISimpleGeom.h"

namespace vorn::mox2::geom {

class SimpleGeom;

// The shape properties shared by the template and its instances.
struct SimpleGeomProperties {
    SimpleGeomType type = SGSphere;
    std::string shader;
    Vec3 color{1.0f, 1.0f, 1.0f};
    Vec3 scale{1.0f, 1.0f, 1.0f};
    Tesselation tesselation{40, 40};
};

// Keeps the shape properties behind a face and answers them; scale belongs
// to the scaleable face beside it.
template <class Face>
class SimpleGeomStore : public RefCounted<Face>, public IScaleable {
public:
    int addRef() override { return RefCounted<Face>::addRef(); }
    int release() override { return RefCounted<Face>::release(); }

    void setType(SimpleGeomType type) override { m_properties.type = type; }
    const SimpleGeomType& getType() override { return m_properties.type; }
    void setShader(const std::string& shader) override { m_properties.shader = shader; }
    const std::string& getShader() override { return m_properties.shader; }
    void setColor(const Vec3& color) override { m_properties.color = color; }
    const Vec3& getColor() override { return m_properties.color; }
    void setTesselation(const Tesselation& tesselation) override { m_properties.tesselation = tesselation; }
    const Tesselation& getTesselation() override { return m_properties.tesselation; }
    void setScale(const Vec3& scale) override { m_properties.scale = scale; }
    const Vec3& getScale() override { return m_properties.scale; }

    const SimpleGeomProperties& properties() const { return m_properties; }

protected:
    SimpleGeomProperties m_properties;
};

class SimpleGeomTemplate : public SimpleGeomStore<ISimpleGeomTemplate> {
public:
    IBase* queryInterface(unsigned int iid) const override;

    unsigned int getClassID() const override { return CID_SimpleGeomTemplate; }
    void setName(const std::string& name) override { m_name = name; }
    const std::string& getName() const override { return m_name; }
    IGeometry* createGeometry() override;
    bool preCache() override { return true; }

    // Also passed on to every live instance.
    void setTesselation(const Tesselation& tesselation) override;
    void reloadShader() override;

    // Used by an instance's destruction: takes its first entry out of the list.
    void remove(SimpleGeom* instance);
    const std::list<SimpleGeom*>& instances() const { return m_instances; }

private:
    std::string m_name;
    std::list<SimpleGeom*> m_instances; // not counted
};

class SimpleGeom : public SimpleGeomStore<ISimpleGeom> {
public:
    // Made directly through the class registry: no template, default shape.
    SimpleGeom() = default;
    // Copies the template's properties and counts the template.
    explicit SimpleGeom(SimpleGeomTemplate* from);
    ~SimpleGeom() override;

    IBase* queryInterface(unsigned int iid) const override;

    void draw(rend::IRenderView*, IRenderContext*) override {}
    int getSortMode() override { return 2; }
    bool isSupported(IRenderContext* context) override { return context == nullptr; }
    IGeometryTemplate* getTemplate() override { return m_template; }
    // Rewritten at each call from the scale.
    const LocalBoundingBox& getBoundingBox() override;
    float getRadius() override;
    void setTransformation(const Mat4& m) override { m_transformation = m; }
    void setIntensity(float, float) override {}

    void reloadShader() override {}

private:
    SimpleGeomTemplate* m_template = nullptr; // counted
    Mat4 m_transformation;
    LocalBoundingBox m_box;
};

} // namespace vorn::mox2::geom
