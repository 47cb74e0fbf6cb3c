#pragma once
// A game for the tests: the game base with the operations the server game
// and later libraries supply, as doubles that record their calls.

#include <string>
#include <vector>

#include "engine/world/faces/IPlayerManager.h"
#include "engine/world/templates/ObjectTemplate.h"
#include "game/QZMainNewRend/server/Game.h"
#include "game/objects/services/QZPlayer.h"

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wunused-parameter"

namespace gametest {

using namespace vorn;
using namespace vorn::qz;

// A template of a chosen class that counts its pre-caching; it registers
// with the current template manager under its name.
class CountingTemplate : public mox2::world::ObjectTemplate {
public:
    CountingTemplate(std::uint32_t classId, const std::string& name) : m_classId(classId) { setName(name); }
    std::uint32_t getClassID() const override { return m_classId; }
    mox2::world::IObject* createObject() const override { return nullptr; }
    bool preCache() const override
    {
        ++preCaches;
        return true;
    }
    mutable int preCaches = 0;

private:
    std::uint32_t m_classId;
};

// Players holding names, in the player manager while this lives.
class NamedPlayers {
public:
    void add(const std::string& name)
    {
        auto* player = new QZPlayer();
        player->setName(name);
        mox2::world::playerManager->addPlayer(player);
        m_players.push_back(player);
    }
    ~NamedPlayers()
    {
        for (QZPlayer* player : m_players) {
            mox2::world::playerManager->removePlayer(player);
            player->release();
        }
    }

private:
    std::vector<QZPlayer*> m_players;
};

class TestGame : public Game {
public:
    std::vector<std::string> calls;
    std::string levelPath;

    int addRef() override { return 1; }
    int release() override { return 1; }
    mox2::IBase* queryInterface(unsigned int iid) const override { return nullptr; }
    void handleExplosion(const mox2::Vec3& position, float radius, int material, float damage, int attackerId,
                         mox2::world::IArmor* skip, int team, int weapon, float force, mox2::world::IObject* source,
                         float verticalScale, bool canTeamKill, bool alreadyIndicated) override
    {
    }
    const std::string& getGameLevelPath() override { return levelPath; }
    std::string listPlayers() override { return {}; }
    void setAutoReload(int playerId, bool on) override {}
    bool changePlayerName(const std::string& name) override { return false; }
    void handleChatMessage(ChatMessage& message) override {}
    void addTextToChatWindow(const std::string& text) override {}
    void setTeam(int team, bool tellClients) override {}
};

} // namespace gametest

#pragma GCC diagnostic pop
