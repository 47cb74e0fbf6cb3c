#pragma once
// For the kit, depot, flag and sonar tests: bodies of a chosen template
// class that are player-control objects with a team, positions and weapons;
// an armour that stops at its maximum; a weapon that takes rounds up to a
// room the test sets; a game that records what the objects report to it;
// and a fixture that puts player records into a player manager.

#include <memory>
#include <string>
#include <tuple>
#include <vector>

#include "BundleTestSupport.h"
#include "NullGame.h"
#include "engine/world/IPlayerControlObject.h"
#include "engine/world/PlayerManager.h"
#include "engine/world/tests/ArmorDouble.h"
#include "game/objects/services/GameModeRules.h"
#include "game/objects/services/QZPlayer.h"
#include "game/objects/weapons/FireArms.h"

namespace roundtest {

using namespace vorn;
using namespace vorn::mox2;
using namespace vorn::mox2::world;

class BodyTemplate : public SimpleObjectTemplate {
public:
    explicit BodyTemplate(std::uint32_t classId) : m_classId(classId) {}
    std::uint32_t getClassID() const override { return m_classId; }
    void* queryImplementation(unsigned int classId) override
    {
        return classId == m_classId ? this : SimpleObjectTemplate::queryImplementation(classId);
    }
    IObject* createObject() const override { return nullptr; }

private:
    std::uint32_t m_classId;
};

// A soldier or vehicle: a player-control object whose one position is
// itself, unless a test adds others.
class Body : public SimpleObject, public IPlayerControlObject {
public:
    explicit Body(const SimpleObjectTemplate* t, int team = 0) : SimpleObject(t), team(team) { pcos[0] = this; }

    int addRef() override { return SimpleObject::addRef(); }
    int release() override { return SimpleObject::release(); }
    IBase* queryInterface(unsigned int iid) const override
    {
        if (iid == IID_IPlayerControlObject)
            return static_cast<IPlayerControlObject*>(const_cast<Body*>(this));
        return SimpleObject::queryInterface(iid);
    }
    void handleMessage(TemplateMessage kind, IPlayer*) override { messages.push_back(static_cast<int>(kind)); }

    IPlayer* getOccupingPlayer() const override { return nullptr; }
    bool isOccupied() override { return false; }
    int getLastOccupidePlayer() override { return -1; }
    float getLastOccupideTime() override { return 0; }
    void enter(IPlayer*, bool) override {}
    void exit(bool) override {}
    bool exitPlayer() override { return false; }
    int getPcoId() const override { return 0; }
    void setPcoId(int) override {}
    CameraList& getCameras() override { return cameras; }
    void nextCamera() override {}
    ICameraObject* getActiveCamera() override { return nullptr; }
    PcoMap& getPcos() override { return pcos; }
    std::vector<int>& getPcoPosId() override { return posIds; }
    IPlayerControlObject* getPreferredPco() override { return this; }
    void clearWeapons() override { weapons.clear(); }
    void addWeapon(IObject* weapon) override { weapons.push_back(weapon); }
    int getNWeapons() override { return static_cast<int>(weapons.size()); }
    WeaponVector& getWeapons() override { return weapons; }
    IObject* getWeapon(int i) override { return weapons.at(static_cast<std::size_t>(i)); }
    void addPlayerInputObject(IObject*) override {}
    void removePlayerInputObject(IObject*) override {}
    int getSubPos() override { return 0; }
    int getSonarPos() override { return 0; }
    int getArtPos() override { return 0; }
    void setParentCameraToTrackObject(IObject*) override {}
    IObject* getParentCameraToTrackObject() const override { return nullptr; }
    void setTeam(int t) override { team = t; }
    void clearTeam(bool) override {}
    int getTeam() override { return team; }
    void setTimeToLiveUnused(float) override {}
    void setObjectSpawnerId(int) override {}
    unsigned int getObjectSpawnerId() override { return 0; }
    void setObjectSpawnerHolding(bool) override {}
    bool getObjectSpawnerHolding() override { return false; }
    Vec3 getNameTagOffset() override { return Vec3(); }
    Vec3 getRidingWithOffset() override { return Vec3(); }
    float getRidingWithDistMod() override { return 1; }
    IBase* getSeat() override { return nullptr; }
    IBase* getWinch() override { return nullptr; }
    IBase* getMusicPlayer() override { return nullptr; }
    IBase* getHook() override { return nullptr; }

    int team;
    PcoMap pcos;
    WeaponVector weapons;
    CameraList cameras;
    std::vector<int> posIds;
    std::vector<int> messages;
};

// Heals no further than its maximum, as the real armour does.
class CappedArmor : public worldtest::BasicArmor {
public:
    CappedArmor(float hp, float max)
    {
        hitPoints = hp;
        maxHitPoints = max;
    }
    void heal(float amount) override
    {
        healed.push_back(amount);
        hitPoints = std::min(hitPoints + amount, maxHitPoints);
    }
    std::vector<float> healed;
};

// Takes at most `room` rounds a reload and answers the rest.
class RoomWeapon : public FireArms {
public:
    explicit RoomWeapon(const FireArmsTemplate* t, int room) : FireArms(t), room(room) {}
    int reloadAmmo(unsigned int rounds) override
    {
        offered.push_back(static_cast<int>(rounds));
        const int taken = std::min(static_cast<int>(rounds), room);
        room -= taken;
        return static_cast<int>(rounds) - taken;
    }
    int room;
    std::vector<int> offered;
};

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
