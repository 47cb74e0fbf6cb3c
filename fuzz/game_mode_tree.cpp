// fuzz-links: modes QzMenu
// A game-mode settings file from a mod loaded onto the live modes: the first
// byte chooses the manager's tree ("gameModeSettings") or the tree of one of
// the four modes ("gameMode"); the rest is the file. Any file either loads or
// is refused, never a crash, and the modes (and the level catalogue's
// Evolution query) answer their queries afterwards.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include "game/QzMenu/LevelManager.h"
#include "game/modes/GameModeManager.h"
#include "game/modes/GameModeWrappers.h"
#include "reflection/wrappers/InterfaceWrappers.h"
#include "reflection/wrappers/TestTypes.h"
#include "reflection/trees/TreeFiles.h"
#include "reflection/wrappers/WrapperMan.h"

using namespace vorn;
using namespace vorn::qz;

namespace {

std::string g_file;

bool loadFile(const char*, char*& data, unsigned& size) {
    data = new char[g_file.size() + 1];
    std::memcpy(data, g_file.data(), g_file.size());
    size = static_cast<unsigned>(g_file.size());
    return true;
}

void bind() {
    addWrapperSystemWrappers();
    mox2::addWrapperInterfaceWrappers();
    addCustomCombatWrappers();
    setWrapperFileCallbacks(nullptr, &loadFile, nullptr);
    // The library's self-test records are globals that exit destroys.
    std::atexit([] {
        for (mox2::TestStruct* t : mox2::test_struct_vec) delete t;
        mox2::test_struct_vec.clear();
    });
}

void query(GameModeManager& manager) {
    for (int team : {0, 1, 2, 3}) {
        manager.isKitEnabled("kit", team);
        manager.isSkinEnabled("skin", team);
        manager.isWeaponEnabled("kit", team, team);
        if (GameMode* mode = manager.getActiveGameMode()) {
            std::string insignia;
            mode->getInsignia(insignia, "a", team);
            mode->isKitEnabled(team, team, "a");
            mode->isTeamEnabled(team, "a");
        }
    }
    std::string vehicle = "tank";
    manager.changeVehicle(vehicle);
    manager.isInsigniaEnabled("bronze");
    manager.getInsignia(0);
    if (Evolution* evolution = manager.getEvolution()) {
        evolution->getActiveScenario("a");
        evolution->getTicketsLeft(1);
    }
    if (CustomCombat* cc = manager.getCustomCombat()) {
        cc->getTeam(1);
        cc->getTeam(2);
    }
    menu::LevelManager levels;
    levels.hasGamePlayMode(static_cast<GamePlayMode>(6), "a");
    levels.hasGamePlayMode(static_cast<GamePlayMode>(4), "a");
    if (TourOfDuty* tod = manager.getTourOfDuty()) {
        tod->getLastUnlockedCampaign(1);
        tod->getLastUnlockedCampaign(2);
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const bool bound = (bind(), true);
    (void)bound;
    if (size < 1 || size > (1u << 20)) return 0;
    GameModeManager manager("GameModeSettings.wst", "DefaultGameModeSettings.wst", "Insignias");
    gameModeManager = &manager;
    const int choice = data[0] % 5;
    g_file.assign(reinterpret_cast<const char*>(data) + 1, size - 1);
    if (choice == 4) {
        loadWrapTree("settings.wst", true, nullptr, "gameModeSettings");
    } else {
        manager.setActiveGameMode(choice);
        loadWrapTree("settings.wst", true, nullptr, "gameMode");
    }
    query(manager);
    gameModeManager = nullptr;
    return 0;
}
