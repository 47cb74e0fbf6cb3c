/*
 * Asks the object manager's active object for its AI component, giving null when the manager
 * itself does not exist either.
 */
#include "game/ai/AIBase/AIObjectLookup.h"

#include "engine/world/faces/IObjectManager.h"

namespace vorn::qz::ai {

IAIObject* getActiveObjectAIObjectComponent()
{
    mox2::world::IObject* active = mox2::world::objectManager ? mox2::world::objectManager->getActiveObject() : nullptr;
    if (!active)
        return nullptr;
    return static_cast<IAIObject*>(active->queryComponent(IID_IAIObject, IID_IAIObject));
}

} // namespace vorn::qz::ai
