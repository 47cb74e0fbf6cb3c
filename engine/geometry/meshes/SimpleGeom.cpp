/*
 * Gives the sphere, box and plane types a text form and ties each template to the instances made
 * from it. createGeometry() lists the new instance in its template, and the instance counts the
 * template, which therefore stays alive as long as they do. Tessellation changes and shader
 * reloads run through that list; the template's other properties reach an instance only as the
 * copy taken at its construction.
 */
#include "engine/geometry/meshes/SimpleGeom.h"

#include <algorithm>
#include <istream>
#include <ostream>

#include "core/strings/StringUtils.h"

namespace vorn::mox2::geom {

std::ostream& operator<<(std::ostream& os, SimpleGeomType type)
{
    switch (type) {
    case SGSphere: return os << "Sphere";
    case SGBox: return os << "Box";
    case SGPlane: return os << "Plane";
    }
    return os;
}

std::istream& operator>>(std::istream& is, SimpleGeomType& type)
{
    std::string word;
    is >> word;
    // Case does not matter, and whatever is neither Box nor Plane, a failed read included, gives a
    // sphere.
    if (equalsIgnoreCase(word, "Box"))
        type = SGBox;
    else if (equalsIgnoreCase(word, "Plane"))
        type = SGPlane;
    else
        type = SGSphere;
    return is;
}

IBase* SimpleGeomTemplate::queryInterface(unsigned int iid) const
{
    auto* self = const_cast<SimpleGeomTemplate*>(this);
    if (iid == IID_IBase || iid == IID_IPersist || iid == IID_IGeometryTemplate || iid == IID_ISimpleGeomTemplate)
        return static_cast<ISimpleGeomTemplate*>(self);
    if (iid == IID_IScaleable)
        return static_cast<IScaleable*>(self);
    return nullptr;
}

IGeometry* SimpleGeomTemplate::createGeometry()
{
    auto* instance = new SimpleGeom(this);
    // The list holds a bare pointer; a count here would form a cycle with the instance's count on
    // the template.
    m_instances.push_back(instance);
    return instance;
}

void SimpleGeomTemplate::setTesselation(const Tesselation& tesselation)
{
    m_properties.tesselation = tesselation;
    for (SimpleGeom* instance : m_instances)
        instance->setTesselation(tesselation);
}

void SimpleGeomTemplate::reloadShader()
{
    for (SimpleGeom* instance : m_instances)
        instance->reloadShader();
}

void SimpleGeomTemplate::remove(SimpleGeom* instance)
{
    auto it = std::find(m_instances.begin(), m_instances.end(), instance);
    if (it != m_instances.end())
        m_instances.erase(it);
}

SimpleGeom::SimpleGeom(SimpleGeomTemplate* from) : m_template(from)
{
    m_properties = from->properties();
    from->addRef();
}

SimpleGeom::~SimpleGeom()
{
    if (m_template) {
        // Leave the list first: release() may drop the last count and destroy the template.
        m_template->remove(this);
        m_template->release();
    }
}

IBase* SimpleGeom::queryInterface(unsigned int iid) const
{
    auto* self = const_cast<SimpleGeom*>(this);
    if (iid == IID_IBase || iid == IID_IGeometry || iid == IID_ISimpleGeom || iid == IID_IRenderable)
        return static_cast<ISimpleGeom*>(self);
    if (iid == IID_IScaleable)
        return static_cast<IScaleable*>(self);
    return nullptr;
}

const LocalBoundingBox& SimpleGeom::getBoundingBox()
{
    const Vec3 half = m_properties.scale * 0.5f;
    m_box.min = -half;
    m_box.max = half;
    m_box.radiusOutdated = true;
    return m_box;
}

float SimpleGeom::getRadius()
{
    const Vec3& s = m_properties.scale;
    // Half the longest side, not the box's half diagonal: scale (2, 4, 6) gives 3.
    return std::max({s.x, s.y, s.z}) * 0.5f;
}

} // namespace vorn::mox2::geom
