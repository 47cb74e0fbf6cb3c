#include "game/QZMainNewRend/GameModule.h"

#include "core/ClassManager.h"

namespace vorn::qz {

mox2::IBase* game = nullptr;

mox2::IBase* setGame(unsigned int classId)
{
    // The old game goes first: at most one game exists at any time.
    if (game) {
        mox2::IBase* old = game;
        game = nullptr;
        old->release();
    }
    game = mox2::classManager->createInstance(classId, IID_IGame, nullptr);
    return game;
}

void addQZMainNewRendWrappers() {}

void Module::getClassList(std::vector<mox2::ClassRegInfo>&)
{
    // CONNECT: 121002 "vorn.qz.gameServer" with GameServer's factory, once the server game is complete.
    // CONNECT: 50154 CLASSNAME_QZPlayer with the player record's factory
    // (ClassFactory<QZPlayer>), once the game core builds the record.
}

bool Module::init()
{
    mox2::mainConsoleObjects().registerConsoleObjects(myList());
    // CONNECT: playerManager->registerPlayerClass(CID_QZPlayer, kPlayerClassName)
    // once the world library has its player manager.
    addQZMainNewRendWrappers();
    // CONNECT: addCustomCombatWrappers() with the game modes.
    return true;
}

bool Module::close()
{
    mox2::mainConsoleObjects().unregisterConsoleObjects(myList());
    return true;
}

} // namespace vorn::qz
