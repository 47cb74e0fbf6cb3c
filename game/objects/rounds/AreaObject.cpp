/*
 * Builds area objects from a template that holds the line points, the trigger radius and the
 * bounds around both. Points are offsets from the area object's position, so a camera position is
 * first made relative to it. Since the points live on the template, a point recorded through one
 * object counts for each object made from it.
 */
#include "game/objects/rounds/AreaObject.h"

#include <cmath>

#include "engine/world/faces/IObjectManager.h"
#include "engine/world/faces/IObjectTemplate.h"
#include "engine/world/objects/ObjectServices.h"

namespace vorn::mox2::world {

namespace {

constexpr const char* kMarkerTemplate = "DirectionArrow";

} // namespace

void* AreaObjectTemplate::queryImplementation(unsigned int classId)
{
    if (classId == CID_AreaObjectTemplate)
        return this;
    return BundleTemplate::queryImplementation(classId);
}

IObject* AreaObjectTemplate::createObject() const
{
    return new AreaObject(this);
}

// The margin uses the radius held at the time of the call, so the radius has to be set before the
// points. With radius 5, the point (20, -3) widens the bounds to x 30 and z -13.
void AreaObjectTemplate::addLinePoint(const Vec2& point)
{
    m_linePoints.push_back(point);
    const float margin = 2.0f * m_triggerRadius;
    const float x = point.x < 0 ? point.x - margin : point.x + margin;
    const float z = point.y < 0 ? point.y - margin : point.y + margin;
    m_bounds.expand(x, 0.0f, z);
}

void AreaObjectTemplate::setTriggerRadius(float radius)
{
    m_triggerRadius = std::fabs(radius);
    const float margin = 2.0f * m_triggerRadius;
    m_bounds.expand(margin, margin, margin);
    m_bounds.expand(-margin, -margin, -margin);
}

AreaObject::AreaObject(const AreaObjectTemplate* t) : Bundle(t)
{
    updateFlags(0x2000 | 0x800 | 0x10000 | 0x400 | 0x2, 0);
}

void AreaObject::init()
{
    SimpleObject::init();
}

void AreaObject::addAbsolutePoint()
{
    IObject* camera = objectManager ? objectManager->getCamera() : nullptr;
    if (!camera || !m_template)
        return;
    const Vec3 d = camera->getAbsolutePosition() - getAbsolutePosition();
    // Editor points are kept on the template, which all area objects share.
    const_cast<AreaObjectTemplate*>(areaTemplate())->addLinePoint(Vec2(d.x, d.z));
    // The point is already stored by now, so a missing marker template costs only the arrow.
    IObjectTemplate* marker = objectTemplateManager ? objectTemplateManager->getTemplate(kMarkerTemplate) : nullptr;
    if (!marker)
        return;
    if (IObject* arrow = marker->createObject()) {
        arrow->init();
        arrow->setAbsolutePosition(getAbsolutePosition() + Vec3(d.x, 0.0f, d.z));
    }
}

} // namespace vorn::mox2::world
