#include "engine/world/ObjectModule.h"

#include "core/IMemoryPool.h"
#include "engine/world/Object.h"
#include "engine/world/ObjectManager.h"
#include "engine/world/SpawnPoint.h"

namespace vorn::mox2::world {

void ObjectModule::getClassList(std::vector<ClassRegInfo>& list)
{
    // The object priority calculator and the two
    // culler classes join this list with their own code.
    list.push_back({CID_ObjectManager, CLASSNAME_ObjectManager, &ObjectManager::create});
    list.push_back({CID_Object, CLASSNAME_Object, &Object::create});
    list.push_back({CID_SpawnPointManager, CLASSNAME_SpawnPointManager, &SpawnPointManager::create});
}

bool ObjectModule::init()
{
    if (!mMat4MemoryPool)
        mMat4MemoryPool = createMemoryPool("Mat4", sizeof(Mat4), 65536, false, 0);
    return true;
}

bool ObjectModule::close()
{
    if (mMat4MemoryPool) {
        mMat4MemoryPool->release();
        mMat4MemoryPool = nullptr;
    }
    return true;
}

} // namespace vorn::mox2::world
