/*
 * Offers the game library's two classes to the class manager, enters its console commands and
 * player class into the engine's registries on init, and takes the commands out again on close.
 */
#include "game/QZMainNewRend/commands/GameModule.h"

#include "core/classes/ClassFactory.h"
#include "core/classes/ClassManager.h"
#include "engine/world/faces/IPlayerManager.h"
#include "engine/world/module/WorldIds.h"
#include "game/modes/GameModeWrappers.h"
#include "game/objects/services/QZPlayer.h"

namespace vorn::qz {

void addQZMainNewRendWrappers() {}

void Module::getClassList(std::vector<mox2::ClassRegInfo>& list)
{
    list.push_back({CID_GameServer, "vorn.qz.gameServer", &mox2::ClassFactory<GameServer, IGame>::create});
    list.push_back({mox2::world::CID_QZPlayer, CLASSNAME_QZPlayer,
                    &mox2::ClassFactory<QZPlayer, mox2::world::IPlayer>::create});
}

bool Module::init()
{
    mox2::mainConsoleObjects().registerConsoleObjects(myList());
    // The player manager may be null; the player class then goes unregistered and init still
    // succeeds.
    if (mox2::world::playerManager)
        mox2::world::playerManager->registerPlayerClass(mox2::world::CID_QZPlayer, kPlayerClassName);
    addQZMainNewRendWrappers();
    addCustomCombatWrappers();
    return true;
}

bool Module::close()
{
    // Takes the same list that init registered.
    mox2::mainConsoleObjects().unregisterConsoleObjects(myList());
    return true;
}

} // namespace vorn::qz
