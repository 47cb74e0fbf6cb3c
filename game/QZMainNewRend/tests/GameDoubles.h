#pragma once
// A game for the tests: the game base with the operations the server game
// and later libraries supply, as doubles that record their calls.

#include <string>
#include <vector>

#include "game/QZMainNewRend/Game.h"

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wunused-parameter"

namespace gametest {

using namespace vorn;
using namespace vorn::qz;

class TestGame : public Game {
public:
    std::vector<std::string> calls;

    int addRef() override { return 1; }
    int release() override { return 1; }
    mox2::IBase* queryInterface(unsigned int iid) const override { return nullptr; }
    void handleExplosion(const mox2::Vec3& position, float radius, int material, float damage, int attackerId,
                         mox2::world::IArmor* skip, int team, int weapon, float force, mox2::world::IObject* source,
                         float verticalScale, bool canTeamKill, bool alreadyIndicated) override
    {
    }
    bool isOutOfBounds(const mox2::Vec3& position) override { return false; }
    void setTeamSkin(int team, int skin, const std::string& templateName) override {}
    std::string getTeamSkin(int team, int skin) override { return {}; }
    void setTeamInsignia(int team, const std::string& insignia) override {}
    std::string getTeamInsignia(int team) override { return {}; }
    void setTeamInsigniaName(int team, const std::string& name) override {}
    std::string getTeamInsigniaName(int team) override { return {}; }
    void playEffect(const std::string& name, const mox2::Vec3& position, const mox2::Vec3& rotation) override {}
    const std::string& getGameLevelPath() override { return m_levelPath; }
    void placeScoutCamera(mox2::world::IObject* camera) override {}
    void removeScoutCamera(mox2::world::IObject* camera) override {}
    KitMap& getKits(int team) override { return team == 1 ? m_kitsTeam1 : m_kitsTeam2; }
    void listPlayers() override {}
    void setAutoReload(int playerId, bool on) override {}
    bool enableRemoteAdmin(const std::string& password) override { return false; }
    void disableRemoteAdmin() override {}
    void listMaps() override {}
    void addFirstNameOnTeam(int team, const std::string& name) override {}
    void addSecondNameOnTeam(int team, const std::string& name) override {}
    std::string getRandomNameForTeam(int team) override { return {}; }
    void setRandomNames(bool on) override {}
    bool getRandomNames() override { return false; }
    bool changePlayerName(const std::string& name) override { return false; }
    void handleChatMessage(ChatMessage& message) override {}
    void addTextToChatWindow(const std::string& text) override {}
    void setTeam(int team, bool tellClients) override {}
    void setKit(int kit) override {}
    void preCacheKitsAndSkins() override { calls.push_back("preCacheKitsAndSkins"); }
    void preCacheObjectSpawnsAndControlPoints() override { calls.push_back("preCacheObjectSpawnsAndControlPoints"); }

private:
    std::string m_levelPath;
};

} // namespace gametest

#pragma GCC diagnostic pop
