/*
 * Lets the server game run against a world that notes what is done to it, so that a test can
 * compare calls and values afterwards. Objects write to one log shared by the whole program, while
 * the server keeps lists of its own, so the order between the two is not recorded. Several helpers
 * put themselves into a global slot when constructed and leave it when destroyed; they belong on
 * the test's stack and must not outlive the engine they plug into. Templates go the other way:
 * once made under a name, they stay with the template manager and are found again by later tests.
 */
#pragma once
// World doubles for the server game's frame, vehicle and collision tests: a
// recording object that can be a seat, a soldier or a projectile, an armour
// with its rules, the material table, the entry point search and the spawn
// groups, and a server that records its frame steps.

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "GameServerDoubles.h"
#include "engine/world/faces/IMaterialManager.h"
#include "engine/world/faces/IPlayerManager.h"
#include "engine/world/objects/ObjectServices.h"
#include "engine/world/templates/ObjectTemplateManager.h"
#include "engine/world/physics/PhysicsIds.h"
#include "game/QZMainNewRend/server/GameServerFaces.h"
#include "game/QZSpawnSystem/QZSpawnPoint.h"
#include "game/QZSpawnSystem/QZSpawnPointManager.h"
#include "game/objects/services/QZPlayer.h"
#include "net/events/PlayerEvents.h"
#include "net/events/ScoreEvents.h"
#include "game/objects/tests/PlayerTestSupport.h"
#include "engine/world/tests/ArmorDouble.h"
#include "engine/world/tests/MaterialTableDouble.h"

namespace gametest {

using vorn::mox2::Vec3;
using vorn::mox2::world::IObject;

// The calls of one test, in order.
inline std::vector<std::string>& worldLog()
{
    // One log for every file that includes this header. Nothing here empties it, so a test that
    // compares the whole log has to clear it first.
    static std::vector<std::string> log;
    return log;
}

// A template of type T under a name, made once and kept by the template
// manager (the engine must be started).
template <class T>
T* namedTemplate(const std::string& name)
{
    auto* manager = vorn::mox2::world::objectTemplateManager;
    // The cast makes the type part of the search: a template of that name but another type counts
    // as not found, and a new one is made. The manager must exist, as it is used without a check.
    if (auto* found = dynamic_cast<T*>(manager->getTemplate(name)))
        return found;
    auto* t = new T();
    t->setName(name);
    // Gives up the creator's reference. The returned pointer then lives as long as the manager
    // keeps the template, and the caller must not release it.
    t->release(); // the template manager holds it
    return t;
}

// A template of a class under a name, kept by the template manager once
// made (the engine must be started).
inline vorn::mox2::world::IObjectTemplate* sharedTemplate(std::uint32_t classId, const std::string& name)
{
    auto* manager = vorn::mox2::world::objectTemplateManager;
    // A known name is returned whatever its class, so classId matters only the first time a name
    // is used.
    if (vorn::mox2::world::IObjectTemplate* known = manager ? manager->getTemplate(name) : nullptr)
        return known;
    auto* made = new playertest::ClassTemplate(classId, name);
    // Without a manager nobody else holds the template, so the reference stays with the caller.
    // With one, the caller gets a borrowed pointer.
    if (manager)
        made->release(); // the manager holds it from now on
    return made;
}

// A world object that records updates and messages and may be a seat, a
// soldier or a projectile. As a seat it seats players (their vehicle
// becomes the seat) and holds an occupant object.
class Thing : public playertest::StubObject,
              public vorn::qz::IGameSoldier,
              public vorn::qz::IGameControlObject,
              public vorn::qz::IProjectileHit {
public:
    Thing(std::string name, const vorn::mox2::world::IObjectTemplate* t = nullptr, bool control = false)
        : StubObject(t, control), label(std::move(name))
    {
        // Starts out wanting both updates and collisions; a test that needs an idle object clears
        // the flags with updateFlags.
        m_flags = vorn::mox2::world::OF_HAS_UPDATE | vorn::mox2::world::OF_HAS_COLLISION;
    }

    void handleUpdate(float, unsigned int flags) override
    {
        // The flags become part of the entry: an object labelled car updated with flags 2 logs
        // car.update2, so a test can tell the passes of a frame apart.
        worldLog().push_back(label + ".update" + std::to_string(flags));
    }
    // Clearing is applied last, so a bit in both masks ends up off. With flags 1, set 6 and clear
    // 2, the result is 7 without 2, which is 5.
    void updateFlags(unsigned int set, unsigned int clear) override { m_flags = (m_flags | set) & ~clear; }
    vorn::mox2::world::UpdateFreqencyType getUpdateFrequencyType() const override { return frequency; }
    void setUpdateFrequencyType(vorn::mox2::world::UpdateFreqencyType type) override { frequency = type; }
    const Vec3& getAbsolutePosition() const override { return position; }
    void setAbsolutePosition(const Vec3& p) override { position = p; }
    void handleMessage(vorn::mox2::world::TemplateMessage kind, vorn::mox2::world::IPlayer*) override
    {
        // Messages are kept per object and not in the shared log, and the player they concern is
        // dropped.
        messages.push_back(static_cast<int>(kind));
    }

    // Seat.
    vorn::mox2::world::IPlayer* getOccupingPlayer() const override { return occupant; }
    IObject* getOccupingObject() override { return occupantObject; }
    bool isOccupied() override { return occupant != nullptr; }
    // Neither enter nor exit changes the last occupant or his time. A test sets both fields
    // itself.
    int getLastOccupidePlayer() override { return lastOccupant; }
    double getLastOccupideTime() override { return lastOccupantTime; }
    void enter(vorn::mox2::world::IPlayer* player, bool) override
    {
        worldLog().push_back(label + ".enter");
        // Takes the seat without asking whether it is free, so a second player simply replaces the
        // first, whose own record still names this vehicle.
        occupant = player;
        if (auto* record = vorn::qz::getQZPlayer(player))
            record->setVehicle(this, -1);
    }
    void exit(bool) override
    {
        worldLog().push_back(label + ".exit");
        // The occupant is needed to find his record, so the seat is emptied only after he has been
        // sent back to his default vehicle.
        if (auto* record = vorn::qz::getQZPlayer(occupant))
            record->setVehicle(record->getDefaultVehicle(), -1);
        occupant = nullptr;
    }
    int getPcoId() const override { return pcoId; }
    vorn::mox2::world::PcoMap& getPcos() override { return seats; }
    std::vector<int>& getPcoPosId() override { return allowedSeats; }
    // The seat prefers itself, so a search for a better seat ends here.
    vorn::mox2::world::IPlayerControlObject* getPreferredPco() override { return this; }
    int getTeam() override { return team; }
    bool getArtPos() override { return artPos; }

    // Soldier.
    void setIsParachuting(bool on) override { parachuting = on; }
    // The soldier is never busy and never climbing, so these two conditions cannot hold back what
    // a test tries.
    bool isNotFireingOrHaveRecoil() override { return true; }
    bool isNotClimbing() override { return true; }
    float getKitSpeedFactor() override { return kitSpeedFactor; }
    std::uint32_t getKitId() override { return 0; }
    void selectBestLoadedWeapon() override {}

    // Control object.
    bool isAllowedToExit() override { return true; }
    float getExitSpeedMod() override { return 1.0f; }

    // Projectile.
    int getOwnerPlayerId() override { return 9; }
    int getWeaponTemplateId() override { return 77; }
    Vec3 getStartPosition() override { return Vec3(1.0f, 2.0f, 3.0f); }
    // The same damage for any material and position. It is 0 until a test sets it.
    float getDamage(int, const Vec3&) override { return shotDamage; }
    bool canTK() override { return true; }
    float getForceOnExplosion() override { return 5.0f; }

    std::string label;
    Vec3 position;
    vorn::mox2::world::UpdateFreqencyType frequency = vorn::mox2::world::UFT_DEFAULT;
    vorn::mox2::world::IPlayer* occupant = nullptr;
    IObject* occupantObject = nullptr;
    int lastOccupant = -1;
    float lastOccupantTime = 0.0f;
    int pcoId = 0;
    int team = 0;
    // An int that getArtPos turns into a bool: 0 is false and any other value true.
    int artPos = 0;
    vorn::mox2::world::PcoMap seats;
    std::vector<int> allowedSeats;
    bool parachuting = false;
    float kitSpeedFactor = 1.0f;
    float shotDamage = 0.0f;
};

class Armor : public worldtest::BasicArmor {
public:
    // Stores the owner as a plain pointer and takes no part in its lifetime, so the owner has to
    // outlive the armour.
    explicit Armor(IObject* owner) { object = owner; }
};

// A material table that records each effect lookup and answers 1 for every
// modifier and base damage; installed while it lives.
class Materials : public worldtest::NullMaterialTable {
public:
    Materials() { vorn::mox2::world::materialManager = this; }
    // Leaves the slot empty and does not restore an earlier table, so two of these must not
    // overlap.
    ~Materials() override { vorn::mox2::world::materialManager = nullptr; }
    float getSpeedDamageMod() override { return 0.1f; }
    float getDefaultDamageMod() override { return 1.0f; }
    // Records each lookup; no effect is shown on the server anyway.
    const vorn::mox2::world::IObjectTemplate* getEffectTemplate(std::uint32_t a, std::uint32_t b, float) override
    {
        // Both materials go into the entry in the order asked: 12 and 3 give fx12_3, which differs
        // from fx3_12.
        std::string name = "fx" + std::to_string(a) + "_" + std::to_string(b);
        asked.push_back(name);
        return nullptr;
    }
    float getDamageMod(std::uint32_t, std::uint32_t) override { return 1.0f; }
    float getDamageForMaterial(std::uint32_t) override { return 1.0f; }
    float getFrictionForMaterial(std::uint32_t) override { return 1.0f; }
    float getResistanceForMaterial(std::uint32_t) override { return 0.01f; }

    std::vector<std::string> asked;
};

// The game's spawn system for one test: its spawn point manager in the
// world's slot, groups of real spawn points made from one template whose
// settings the test chooses.
class SpawnGroups {
public:
    SpawnGroups()
    {
        // The member initialisers have already run, so previous holds the old manager before the
        // slot is overwritten here.
        vorn::mox2::world::spawnPointManager = manager;
    }
    ~SpawnGroups()
    {
        // The points go first, while their manager is still in the slot. Then the slot gets its
        // old value back, and only after that is the manager released, so the slot never names a
        // manager already given up.
        for (vorn::qz::QZSpawnPoint* point : points)
            point->release();
        vorn::mox2::world::spawnPointManager = previous;
        static_cast<vorn::mox2::world::ISpawnPointManager*>(manager)->release();
        // Comes after the slot is restored, so the face no longer refers to the manager of this
        // test.
        vorn::qz::setSpawnPointManagerFace(vorn::qz::getQZSpawnPointManager());
        settings->release();
    }
    // A copy would release the same points, manager and settings a second time.
    SpawnGroups(const SpawnGroups&) = delete;
    SpawnGroups& operator=(const SpawnGroups&) = delete;

    // Group n, made when new.
    vorn::qz::QZSpawnGroup& group(int n)
    {
        // Makes sure the group exists, so the pointer fetched on the next line can be turned into
        // a reference.
        manager->setGroup(static_cast<std::uint32_t>(n));
        return *manager->getSpawnGroup(n);
    }
    // A spawn point with the template's present settings at position, on
    // parent when given; group n's only member.
    vorn::qz::QZSpawnPoint* addPoint(int n, const Vec3& position, IObject* parent = nullptr)
    {
        auto* point = static_cast<vorn::qz::QZSpawnPoint*>(settings->createObject());
        // Placed first: the carrier double keeps no transformation for it.
        point->setAbsolutePosition(position);
        point->setParent(parent);
        // This list, and not the group, decides what is released at the end. A point pushed out of
        // its group by a later one therefore stays valid for the test and is still freed.
        points.push_back(point);
        only(n, point);
        return point;
    }
    // Group n holds point alone, or nothing.
    void only(int n, vorn::qz::QZSpawnPoint* point)
    {
        // Emptying the group drops the pointers without releasing the points; they remain in
        // points. A null point leaves the group empty.
        group(n).m_spawnPoints.clear();
        if (point)
            group(n).addSpawnPoint(point);
    }

    vorn::mox2::world::ISpawnPointManager* previous = vorn::mox2::world::spawnPointManager;
    vorn::qz::QZSpawnPointManager* manager = new vorn::qz::QZSpawnPointManager();
    vorn::qz::QZSpawnPointTemplate* settings = new vorn::qz::QZSpawnPointTemplate();
    std::vector<vorn::qz::QZSpawnPoint*> points;
};

// Answers each search with found, whatever the place or the player, and keeps only the radius. A
// null found means that no vehicle is in reach.
class EntryPoints : public vorn::qz::IEntryPointSearch {
public:
    EntryPoints() { vorn::qz::setEntryPointSearch(this); }
    ~EntryPoints() { vorn::qz::setEntryPointSearch(nullptr); }
    IObject* findEntryPoint(const Vec3&, float radius, int, bool, vorn::mox2::world::IPlayerControlObject**,
                            bool) override
    {
        radii.push_back(radius);
        return found;
    }
    IObject* found = nullptr;
    std::vector<float> radii;
};

// Players in the player manager for the test's length.
class Players {
public:
    vorn::qz::QZPlayer* add(int id, bool ai = false)
    {
        auto* player = new vorn::qz::QZPlayer();
        player->setId(id);
        // The two flags are opposites: a human player counts as remote, an AI player as local to
        // the server.
        player->setIsAIPlayer(ai);
        player->setIsRemote(!ai);
        vorn::mox2::world::playerManager->addPlayer(player);
        m_players.push_back(player);
        return player;
    }
    ~Players()
    {
        for (vorn::qz::QZPlayer* player : m_players) {
            // Taken out of the manager before being released, so the manager never lists a player
            // this object has let go. The player manager must still exist at that point.
            vorn::mox2::world::playerManager->removePlayer(player);
            player->release();
        }
    }

private:
    std::vector<vorn::qz::QZPlayer*> m_players;
};

// A server that records the frame steps it takes and what it gives.
class RecordingServer : public TestGameServer {
public:
    struct Damage {
        IObject* object;
        float amount;
        int attacker;
        int team;
        int weapon;
        Vec3 position;
        int material;
    };
    struct Blast {
        Vec3 centre;
        float radius;
        bool indicated;
    };

    int simulateFrame(float dt, unsigned int flags) override
    {
        frameFlags.push_back(flags);
        return TestGameServer::simulateFrame(dt, flags);
    }
    using vorn::qz::Game::simulateFrame;
    using vorn::qz::GameServer::getFrameStats;
    using vorn::qz::GameServer::m_eventLogger;
    void simulatePlayersUpdate(float dt, unsigned int flags) override
    {
        // Noted before the real step runs, so whatever that step calls appears after it in the
        // list.
        calls.push_back("playersUpdate");
        TestGameServer::simulatePlayersUpdate(dt, flags);
    }
    void simulatePlayersPhysics(float dt) override
    {
        calls.push_back("playersPhysics");
        TestGameServer::simulatePlayersPhysics(dt);
    }
    void simulatePlayersCollisions(float dt) override
    {
        calls.push_back("playersCollisions");
        TestGameServer::simulatePlayersCollisions(dt);
    }
    void updatePortals(float) override { calls.push_back("updatePortals"); }
    void updateVoteSystem(float) override { calls.push_back("updateVoteSystem"); }
    void updateBanList(float) override { calls.push_back("updateBanList"); }
    void updateGameLogic(float) override { calls.push_back("updateGameLogic"); }
    bool destroyPlayer(int) override
    {
        // Reports success without destroying anybody, so the player stays where he was. The id is
        // not kept.
        calls.push_back("destroyPlayer");
        return true;
    }
    void processLocalPlayersInputs(int) override { calls.push_back("processLocalPlayersInputs"); }
    void processReceivedPackets() override { calls.push_back("processReceivedPackets"); }
    void updateStateMasks() override { calls.push_back("updateStateMasks"); }
    void updateConnections(float) override { calls.push_back("updateConnections"); }
    void processGameStateAndSendPackets(float) override { calls.push_back("processGameStateAndSendPackets"); }
    // Both forms write the same entry without the id or the text, so a test learns that a kick
    // happened but not which one.
    void kickPlayer(int, bool) override { calls.push_back("kickPlayer"); }
    void kickPlayer(int, const char*) override { calls.push_back("kickPlayer"); }
    bool giveDamage(IObject* object, float amount, int attacker, int team, int weapon, Vec3 position, int material,
                    bool, bool) override
    {
        // Only the call is kept; the object's armour is not touched. The return value is whatever
        // the test put in indicate.
        damages.push_back({object, amount, attacker, team, weapon, position, material});
        return indicate;
    }
    void handleExplosion(const Vec3& centre, float radius, int, float, int, vorn::mox2::world::IArmor*, int, int,
                         float, IObject*, float, bool, bool indicated) override
    {
        // Keeps the centre, the radius and the last flag. No damage or force follows from the
        // blast.
        blasts.push_back({centre, radius, indicated});
    }
    IObject* createObjectOnAllClients(const vorn::mox2::world::IObjectTemplate* made, const Vec3& position,
                                      const Vec3& rotation, bool, std::uint16_t) override
    {
        // The name and rotation are noted even when nothing is handed out, so created may be
        // longer than the number of objects given.
        created.push_back(made->getName());
        rotations.push_back(rotation);
        if (toCreate.empty())
            return nullptr;
        // Hands out the queued objects in order, one per call: with a and b queued, the first call
        // gives a, the second b and the third null. The position is applied, the rotation is only
        // recorded.
        IObject* object = toCreate.front();
        toCreate.erase(toCreate.begin());
        object->setAbsolutePosition(position);
        return object;
    }
    void sendGameEventToAll(const vorn::qz::StreamableEvent& event, bool) override
    {
        // The real type of the event selects the entry, so a score event of kind 3 becomes score3.
        // Events of other types leave no trace.
        if (auto* score = dynamic_cast<const vorn::qz::ScoreMsgEvent*>(&event))
            events.push_back("score" + std::to_string(score->m_kind));
        else if (dynamic_cast<const vorn::qz::SetVehicleEvent*>(&event))
            events.push_back("setVehicle");
        else if (dynamic_cast<const vorn::qz::SetDefaultVehicleEvent*>(&event))
            events.push_back("setDefaultVehicle");
        else if (auto* exit = dynamic_cast<const vorn::qz::ExitVehicleEvent*>(&event))
            events.push_back(exit->m_removed ? "exitForGood" : "exit");
    }
    bool handlePickup(IObject*, vorn::mox2::world::IPlayer*, IObject*, bool) override
    {
        calls.push_back("handlePickup");
        return true;
    }
    void setStatus(int status) { setGameStatus(static_cast<vorn::qz::GameStatus>(status)); }
    // Sets the time directly, so a test can reach a time limit without running frames.
    void setWorldTime(float seconds) { m_worldTime = seconds; }
    float worldTime() const { return m_worldTime; }
    // Stores a bare pointer and replaces whatever stood under the same id.
    void addConnection(std::uint8_t id, vorn::qz::ClientConnection* connection) { m_clientConnections[id] = connection; }
    // Lets a test whose connections end before the server remove them first, so that the server is
    // not left with pointers to them.
    void dropConnections() { m_clientConnections.clear(); }

    std::vector<IObject*> toCreate;
    std::vector<std::string> created;
    std::vector<Vec3> rotations;
    std::vector<std::string> events;
    std::vector<unsigned int> frameFlags;
    std::vector<Damage> damages;
    std::vector<Blast> blasts;
    // What giveDamage returns; false unless a test sets it.
    bool indicate = false;
};

} // namespace gametest
