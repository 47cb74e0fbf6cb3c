/*
 * Asks the object manager for the objects around the render view and raises the loading priority
 * of their geometry the nearer it is. Nothing is kept between calls, so priorities follow the
 * viewer only as often as update is called.
 */
#include "engine/world/culling/ObjectPriorityCalculator.h"

#include "core/classes/ClassFactory.h"
#include "core/math/RenderView.h"
#include "engine/geometry/faces/GeometryIds.h"
#include "engine/world/faces/IObjectManager.h"

namespace vorn::mox2::world {

IBase* ObjectPriorityCalculator::create(unsigned int iid, IBase* outer)
{
    return ClassFactory<ObjectPriorityCalculator>::create(iid, outer);
}

IBase* ObjectPriorityCalculator::queryInterface(unsigned int iid) const
{
    if (iid == IID_IBase || iid == IID_IObjectPriorityCalculator)
        return const_cast<ObjectPriorityCalculator*>(this);
    return nullptr;
}

void ObjectPriorityCalculator::update()
{
    if (!rend::renderView || !objectManager)
        return;
    const float reach = 2.0f * rend::renderView->getViewDistance();
    const Vec3 viewer = rend::renderView->getTransformation().getPosition();
    ObjectVector nearby;
    objectManager->getObjectsFromGrid(viewer, reach, nearby, nullptr);
    for (IObject* object : nearby) {
        auto* priority = static_cast<io::IResourcePriority*>(
            object->queryComponent(geom::IID_IGeometry, io::IID_IResourcePriority));
        if (!priority)
            continue;
        const float distance = (object->getAbsolutePosition() - viewer).length();
        // With a view distance of 500, reach is 1000 and an object at 250 gets 4. Priorities set
        // here are above 1; an object at or past reach keeps the one it had.
        if (reach > distance)
            priority->setPriority(reach / distance);
    }
}

} // namespace vorn::mox2::world
