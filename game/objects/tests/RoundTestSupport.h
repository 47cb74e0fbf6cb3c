#pragma once
// For the kit, depot, flag and sonar tests: a game that records what the
// objects report to it, and a fixture that puts player records into a
// player manager.

#include <memory>
#include <string>
#include <tuple>
#include <vector>

#include "BundleTestSupport.h"
#include "NullGame.h"
#include "RoundDoubles.h"
#include "engine/world/objects/PlayerManager.h"
#include "game/objects/services/GameModeRules.h"
#include "game/objects/services/QZPlayer.h"

namespace roundtest {

using namespace vorn;
using namespace vorn::mox2;
using namespace vorn::mox2::world;

// Records the scores, pick-ups and destructions the objects report; a
// server when asked, in a play mode the test sets.
class RecordingGame : public gametest::NullGame, public gametest::NullGameServer {
public:
    int addRef() override { return 1; }
    int release() override { return 1; }
    IBase* queryInterface(unsigned int iid) const override
    {
        if (server && iid == qz::IID_IGameServer)
            return static_cast<qz::IGameServer*>(const_cast<RecordingGame*>(this));
        return nullptr;
    }
    qz::GamePlayMode getGamePlayMode() override { return static_cast<qz::GamePlayMode>(playMode); }
    void handleScore(int playerId, int kind, int victimId) override { scores.emplace_back(playerId, kind, victimId); }
    bool handlePickup(IObject* item, IPlayer* player, IObject* container, bool) override
    {
        pickups.emplace_back(item, player, container);
        return true;
    }
    bool destroyObject(IObject* object) override
    {
        destroyed.push_back(object);
        return true;
    }

    bool server = true;
    int playMode = 0;
    std::vector<std::tuple<int, int, int>> scores;
    std::vector<std::tuple<IObject*, IPlayer*, IObject*>> pickups;
    std::vector<IObject*> destroyed;
};

// The fixture of the round objects: a recording game and player records.
class RoundTest : public bundletest::BundleTest {
protected:
    void SetUp() override
    {
        BundleTest::SetUp();
        m_players = new PlayerManager();
        playerManager = m_players;
        qz::game = &game;
    }
    void TearDown() override
    {
        qz::game = nullptr;
        playerManager = nullptr;
        for (auto& player : m_records)
            m_players->removePlayer(player.get());
        m_records.clear();
        m_players->release();
        BundleTest::TearDown();
    }

    // A body at position; the object manager deletes it with the others.
    Body* body(const SimpleObjectTemplate* t, const Vec3& position, int team = 0)
    {
        auto* b = own(new Body(t, team));
        b->setAbsolutePosition(position);
        return b;
    }
    // A player record of the team controlling object (its soldier when it is one).
    qz::QZPlayer* player(int team, IObject* controlled, bool alive = true)
    {
        auto record = std::make_unique<qz::QZPlayer>();
        record->setId(static_cast<int>(m_records.size()) + 1);
        record->setTeam(team);
        record->setIsAlive(alive);
        if (controlled) {
            record->setVehicle(controlled, 0);
            if (controlled->m_template && controlled->m_template->getClassID() == CID_QZSoldierTemplate)
                record->setSoldierVehicle(controlled);
        }
        m_players->addPlayer(record.get());
        m_records.push_back(std::move(record));
        return m_records.back().get();
    }
    // Registers an object the test made; the object manager deletes it.
    template <class O>
    O* own(O* o)
    {
        o->init();
        return o;
    }

    RecordingGame game;
    BodyTemplate soldierTemplate{CID_QZSoldierTemplate};
    BodyTemplate vehicleTemplate{CID_PlayerControlObjectTemplate};
    PlayerManager* m_players = nullptr;
    std::vector<std::unique_ptr<qz::QZPlayer>> m_records;
};

} // namespace roundtest
