/*
 * Ties each class id to a creation function and sets up in init what close takes down again: the
 * matrix pool, the template lookup and the command list. The lookup that init displaces is kept in
 * m_previousLookup until close puts it back, so the two calls have to come in pairs.
 */
#include "engine/world/module/ObjectModule.h"

#include "core/memory/IMemoryPool.h"
#include "engine/world/culling/BinTreeCuller.h"
#include "engine/world/objects/Object.h"
#include "engine/world/objects/ObjectManager.h"
#include "engine/world/culling/ObjectPriorityCalculator.h"
#include "engine/world/culling/QuadTreeCuller.h"
#include "engine/world/objects/SpawnPoint.h"
#include "engine/world/objects/WorldUtils.h"

namespace vorn::mox2::world {

void ObjectModule::getClassList(std::vector<ClassRegInfo>& list)
{
    list.push_back({CID_ObjectManager, CLASSNAME_ObjectManager, &ObjectManager::create});
    list.push_back({CID_Object, CLASSNAME_Object, &Object::create});
    list.push_back({CID_SpawnPointManager, CLASSNAME_SpawnPointManager, &SpawnPointManager::create});
    list.push_back({CID_ObjectPriorityCalculator, CLASSNAME_ObjectPriorityCalculator,
                    &ObjectPriorityCalculator::create});
    list.push_back({CID_QuadTreeCuller, CLASSNAME_QuadTreeCuller, &QuadTreeCuller::create});
    list.push_back({CID_BinTreeCuller, CLASSNAME_BinTreeCuller, &BinTreeCuller::create});
}

bool ObjectModule::init()
{
    // A pool that already exists is kept, so matrices taken from it stay with the same pool.
    if (!mMat4MemoryPool)
        mMat4MemoryPool = createMemoryPool("Mat4", sizeof(Mat4), 65536, false, 0);
    m_previousLookup = setActiveTemplateLookup(&getActiveTemplate);
    mainConsoleObjects().registerConsoleObjects(objectConsoleObjects());
    return true;
}

bool ObjectModule::close()
{
    // Clearing the pointer matters as much as the release: init creates a pool only when it finds
    // null here.
    if (mMat4MemoryPool) {
        mMat4MemoryPool->release();
        mMat4MemoryPool = nullptr;
    }
    setActiveTemplateLookup(m_previousLookup);
    m_previousLookup = nullptr;
    mainConsoleObjects().unregisterConsoleObjects(objectConsoleObjects());
    return true;
}

} // namespace vorn::mox2::world
