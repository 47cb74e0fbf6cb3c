#pragma once
// Doubles for the game-mode tests: a game server that records what the
// modes tell it, a driver with a current level that records the settings
// paths asked for, registered templates, and players in a player manager.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "core/classes/RefCounted.h"
#include "engine/world/templates/ObjectTemplate.h"
#include "engine/world/templates/ObjectTemplateManager.h"
#include "engine/world/objects/PlayerManager.h"
#include "game/objects/services/DriverServices.h"
#include "game/objects/services/IGame.h"
#include "game/objects/services/QZPlayer.h"
#include "game/objects/tests/NullGame.h"

namespace modestest {

using namespace vorn;

class RecordingGame : public mox2::RefCounted<gametest::NullGame, gametest::NullGameServer> {
public:
    // No reference is taken here, so the returned pointer lives no longer than the game object.
    // IBase is answered through IGame, which gives the same address for both requests; an unknown
    // id gives null.
    mox2::IBase* queryInterface(unsigned int iid) const override
    {
        auto* self = const_cast<RecordingGame*>(this);
        if (iid == qz::IID_IGameServer)
            return static_cast<qz::IGameServer*>(self);
        if (iid == mox2::IID_IBase || iid == qz::IID_IGame)
            return static_cast<qz::IGame*>(self);
        return nullptr;
    }
    // The modes and the status are kept as plain integers and cast on the way out, so a test can
    // set any number without naming the enumerator.
    qz::QZSinglePlayerMode getSinglePlayerMode() override { return static_cast<qz::QZSinglePlayerMode>(singlePlayer); }
    // Calls are appended, not merged, so a test can check their order and repeats as well as the
    // final team.
    void setTeam(int playerId, int team) override { teams.emplace_back(playerId, team); }
    void setTeamRatio(float team1, float team2) override { ratio = {team1, team2}; }
    void setTimeLimit(unsigned int seconds) override { timeLimit = seconds; }
    qz::GameStatus getGameStatus() override { return static_cast<qz::GameStatus>(status); }

    int singlePlayer = 0;
    int status = 0;
    std::vector<std::pair<int, int>> teams;
    // The negative start values cannot be mistaken for a real ratio, so a test can tell that
    // setTeamRatio was not called.
    std::pair<float, float> ratio{-1.0f, -1.0f};
    unsigned int timeLimit = 0;
};

class Driver : public qz::IDriverServices {
public:
    // The path is logged as received and returned with a prefix: "save/a.wst" is stored unchanged
    // and comes back as "settings/save/a.wst". Tests compare the log with the first form and open
    // files with the second.
    std::string getValidSaveSettingsDir(const std::string& path) override
    {
        saves.push_back(path);
        return "settings/" + path;
    }
    std::string getValidLoadSettingsDir(const std::string& path) override
    {
        loads.push_back(path);
        return "settings/" + path;
    }
    std::string getCurrentLevel() override { return level; }
    matchmaking::StatsRecorder* getStatsRecorder() override { return nullptr; }

    std::string level;
    std::vector<std::string> saves;
    std::vector<std::string> loads;
};

// This template has a name and can be registered, but creates no object, so it suits lookups by
// name or id and not spawning.
class NamedTemplate : public mox2::world::ObjectTemplate {
public:
    explicit NamedTemplate(const std::string& name) { setName(name); }
    std::uint32_t getClassID() const override { return 1; }
    mox2::world::IObject* createObject() const override { return nullptr; }
};

// A running server game with a driver, templates and a player manager.
class ModesTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_game = new RecordingGame();
        qz::game = m_game;
        qz::setDriverServices(&m_driver);
        mox2::world::playerManager = &m_players;
        mox2::world::objectTemplateManager = new mox2::world::ObjectTemplateManager();
    }
    void TearDown() override
    {
        // Players leave the manager before their reference is released, so the manager is not left
        // holding a player that may be gone. This has to happen while the fixture's lists are
        // intact.
        for (qz::QZPlayer* player : m_created) {
            m_players.removePlayer(player);
            player->release();
        }
        mox2::world::playerManager = nullptr;
        // The templates are deleted through the manager while it still exists; then it is released
        // and its global cleared.
        mox2::world::objectTemplateManager->deleteAll();
        mox2::world::objectTemplateManager->release();
        mox2::world::objectTemplateManager = nullptr;
        qz::setDriverServices(nullptr);
        qz::game = nullptr;
        m_game->release();
    }

    // A player with an id and a connection identity (empty: none).
    qz::QZPlayer* addPlayer(int id, const std::string& identity, int team = 1)
    {
        auto* player = new qz::QZPlayer();
        player->setId(id);
        player->setIdentity(identity);
        player->setTeam(team);
        m_players.addPlayer(player);
        m_created.push_back(player);
        return player;
    }
    std::int32_t addTemplate(const std::string& name)
    {
        auto* t = new NamedTemplate(name);
        mox2::world::objectTemplateManager->registerTemplate(t);
        t->release();
        return static_cast<std::int32_t>(t->getId());
    }

    RecordingGame* m_game = nullptr;
    Driver m_driver;
    mox2::world::PlayerManager m_players;
    std::vector<qz::QZPlayer*> m_created;
};

} // namespace modestest
