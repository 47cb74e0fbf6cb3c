#include "engine/world/objects/ObjectServices.h"

#include "engine/world/faces/IObject.h"
#include "engine/world/faces/IObjectTemplate.h"

namespace vorn::mox2::world {

IArmorFactory* armorFactory = nullptr;
IDecalManager* decalManager = nullptr;
ILodServices* lodServices = nullptr;
IEffectServices* effectServices = nullptr;
IPortalManager* portalManager = nullptr;
IObjectAI* objectAI = nullptr;
IObjectAIMain* objectAIMain = nullptr;
INetworkableFactory* networkableFactory = nullptr;
INetworkIds* networkIds = nullptr;
IObjectGame* objectGame = nullptr;

bool setNetworkableComp(IObject* object, unsigned int networkableClassId)
{
    if (!object || !object->m_template || object->m_template->getNetworkableInfo().empty())
        return true;
    if (!networkableFactory)
        return false;
    IBase* networkable = networkableFactory->createNetworkable(object, networkableClassId);
    if (!networkable)
        return false;
    object->setComponent(IID_INetworkable, networkable);
    networkable->release();
    return true;
}

} // namespace vorn::mox2::world
