#include "engine/world/WorldModule.h"

#include <cstdlib>

#include "core/ClassManager.h"
#include "core/Debug.h"
#include "engine/world/IObjectManager.h"
#include "engine/world/IObjectTemplate.h"
#include "engine/world/IPhysicsNodeManager.h"
#include "engine/world/IPhysicsSystem.h"
#include "engine/world/IPlayerManager.h"
#include "engine/world/ISpawnPointManager.h"
#include "engine/world/Physics.h"
#include "engine/world/PhysicsIds.h"
#include "engine/world/WorldIds.h"
#include "engine/world/WorldWrappers.h"

namespace vorn::mox2 {

void flagBitClaimedTwice(unsigned int bit)
{
    {
        Debug(DT_Assert, __FILE__, __LINE__, "!(usedFlags & raise)")
            << "flag bit " << bit << " is already claimed by another flag of the same owner";
    }
    std::abort();
}

} // namespace vorn::mox2

namespace vorn::mox2::world {

ISpawnPointManager* spawnPointManager = nullptr;

// In this order, before any command of the module is declared.
const Flag32Bits<IPlayer> PFIsAi{0};
const Flag32Bits<IPlayer> PFIsNetwork{1};
const Flag32Bits<IPlayer> PFHasUpdate{2};

std::list<ConsoleObject*>& worldConsoleObjects()
{
    static std::list<ConsoleObject*> list;
    return list;
}

void Module::getSingletonList(std::vector<SingletonRegInfo>& list)
{
    list.push_back(makeSingletonRegInfo("ObjectManager", &objectManager, IID_IObjectManager, CID_ObjectManager));
    list.push_back(makeSingletonRegInfo("ObjectTemplateManager", &objectTemplateManager,
                                        IID_IObjectTemplateManager, CID_ObjectTemplateManager));
    list.push_back(makeSingletonRegInfo("PlayerManager", &playerManager, IID_IPlayerManager, CID_PlayerManager));
    list.push_back(makeSingletonRegInfo("BasicPhysicsSystem", &basicPhysicsSystem, IID_IPhysicsSystem,
                                        CID_BasicPhysicsSystem));
    list.push_back(makeSingletonRegInfo("PhysicsNodeManager", &physicsNodeManager, IID_IPhysicsNodeManager,
                                        CID_PhysicsNodeManager));
    list.push_back(makeSingletonRegInfo("SpawnPointManager", &spawnPointManager, IID_ISpawnPointManager,
                                        CID_SpawnPointManager));
    list.push_back(makeSingletonRegInfo("ResponsePhysicsManager", &responsePhysicsManager,
                                        IID_IResponsePhysicsManager, CID_ResponsePhysicsManager));
}

bool Module::init()
{
    addWorldWrappers();
    mainConsoleObjects().registerConsoleObjects(worldConsoleObjects());
    // The console shows these types by their script names; a name already
    // converted keeps its first conversion.
    static const char* const kConversions[][2] = {
        {"IObject*", "object"},
        {"world::IObject*", "object"},
        {"IObjectTemplate*", "objectTemplate"},
        {"world::IObjectTemplate*", "objectTemplate"},
        {"const IObjectTemplate*", "objectTemplate"},
        {"const world::IObjectTemplate*", "objectTemplate"},
    };
    for (const auto& conversion : kConversions)
        mainConsoleObjects().registerTypeConversion(conversion[0], conversion[1]);
    return true;
}

bool Module::close()
{
    mainConsoleObjects().unregisterConsoleObjects(worldConsoleObjects());
    return true;
}

namespace {

template <class I>
void replaceSingleton(I*& slot, std::uint32_t classId, unsigned int interfaceId)
{
    // The slot is emptied before the old instance goes, so its destructor
    // never sees itself still published.
    if (I* old = slot) {
        slot = nullptr;
        old->release();
    }
    slot = static_cast<I*>(classManager->createInstance(classId, interfaceId, nullptr));
}

template <class List>
std::string namesOfPairs(const List& pairs)
{
    std::string text;
    for (const auto& entry : pairs)
        text += entry.second + "\n";
    return text;
}

} // namespace

void setPhysicsNodeManager(std::uint32_t classId)
{
    replaceSingleton(physicsNodeManager, classId, IID_IPhysicsNodeManager);
}

void setResponsePhysicsManager(std::uint32_t classId)
{
    replaceSingleton(responsePhysicsManager, classId, IID_IResponsePhysicsManager);
}

void setSpawnPointManager(std::uint32_t classId)
{
    replaceSingleton(spawnPointManager, classId, IID_ISpawnPointManager);
}

std::string objectTemplateManager_listTemplateClasses()
{
    if (!objectTemplateManager)
        return {};
    TemplateClassList classes;
    objectTemplateManager->getTemplateClasses(classes);
    return namesOfPairs(classes);
}

std::string playerManager_listTemplateClasses()
{
    if (!playerManager)
        return {};
    PlayerClassList classes;
    playerManager->getPlayerClasses(classes);
    return namesOfPairs(classes);
}

std::string playerManager_list()
{
    if (!playerManager)
        return {};
    std::string text;
    for (IPlayer* player : playerManager->getPlayers())
        if (player)
            text += player->getName() + "\n";
    return text;
}

IObject* consoleActiveObject()
{
    return objectManager ? objectManager->getActiveObject() : nullptr;
}

IObjectTemplate* consoleActiveObjectTemplate()
{
    return objectTemplateManager ? objectTemplateManager->getActiveObjectTemplate() : nullptr;
}

IPlayer* consoleActivePlayer()
{
    return playerManager ? playerManager->getActivePlayer() : nullptr;
}

} // namespace vorn::mox2::world
