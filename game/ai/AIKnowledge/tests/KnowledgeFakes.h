/*
 * Lets the knowledge tests build records and objects without a running game. Tests steer the
 * doubles by writing public fields such as gameTime, position or grids, and read back the counters
 * and lists the doubles fill; methods with no field behind them give fixed answers. PoolScope and
 * RecordingGame put themselves into process-wide pointers on construction and step out on
 * destruction, so the scope of the local decides how long each is in force. SideGrids owns grids
 * that a FakeEnvironment then hands out, which ties the use of the one to the life of the other.
 */
#pragma once
// Doubles for the knowledge tests: a controllable AI clock, settings with a
// chosen number of battle strengths, an AI object the test moves, views
// that count their refreshes, an environment that hands out grids, the
// record pool for the length of a test, and a game server that records
// what the AI asks of it.

#include "game/ai/AIBase/interfaces/IAIMain.h"
#include "game/ai/AIBase/interfaces/IAISettings.h"
#include "game/ai/AIBase/interfaces/IAITimer.h"
#include "game/ai/AIBase/tests/AIMainStub.h"
#include "game/ai/AIKnowledge/AIObject.h"
#include "game/ai/AIKnowledge/AIObjectPlugIn.h"
#include "game/ai/AIKnowledge/IAIEnvironment.h"
#include "game/ai/AIKnowledge/AIInformationGrid.h"
#include "game/ai/AIKnowledge/IAIInformationGrid.h"
#include "game/ai/AIKnowledge/Information.h"
#include "game/ai/AIKnowledge/InformationPlugIn.h"
#include "game/objects/tests/NullGame.h"

#include "core/classes/RefCounted.h"
#include "core/module/CoreModule.h"
#include "engine/world/module/ObjectModule.h"
#include "engine/world/objects/ObjectManager.h"
#include "game/ai/AIKnowledge/tests/ViewStubs.h"

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace knowledgetest {

using namespace vorn::qz::ai;
using vorn::mox2::Mat4;
using vorn::mox2::Vec2;
using vorn::mox2::Vec3;

// Game time stands still until the test writes gameTime, so code that compares times gives the
// same result on every run.
class FakeAITimer : public IAITimer {
public:
    float getGameTime() override { return gameTime; }
    float getTimeIncrease() override { return 0.0f; }
    // Each reading advances the frame's clock by updateStep.
    double getUpdateTime() override
    {
        // Answers the time from before the step: starting at 0 with a step of 0.5, successive
        // readings give 0, 0.5 and 1.
        const double t = updateTime;
        updateTime += updateStep;
        return t;
    }
    bool reset() override { return true; }
    float gameTime = 0.0f;
    double updateTime = 0.0;
    // At 0 the update clock stands still; a test that wants time to pass inside one frame raises
    // it.
    double updateStep = 0.0;
};

// An AI main object that only tells the AI runs.
class FakeAIMain : public vorn::qz::ai::test::AIMainStub {
public:
    // A fixed value, so choices that draw on it come out the same on each run.
    float getAIRandomValue() override { return 0.5f; }
};

// The numbers a test may want to vary are public fields, read anew at each call. Everything else
// reports an empty setup: no bots, no vehicles, null behaviours and planners.
class FakeAISettings : public IAISettings {
public:
    int getMaxNBots() override { return 0; }
    int getNBehaviours() override { return 0; }
    float getWorldMapSizeX() override { return mapSizeX; }
    float getWorldMapSizeZ() override { return mapSizeZ; }
    BotBehaviour* getBehaviour(int, int) override { return nullptr; }
    BotBehaviour* getDefaultBehaviour(int) override { return nullptr; }
    PlanInterpreter* getPlanInterpreter(int) override { return nullptr; }
    PlanGenerator* getPlanGenerator(int, int) override { return nullptr; }
    float getViewDistance() override { return 0.0f; }
    float getStatsViewDistance() override { return 0.0f; }
    int getNBattleStrengths() override { return battleStrengths; }
    int getNStrategicStrengths() override { return strategicStrengths; }
    int getInformationGridDimension() override { return 32; }
    int getNSides() override { return sides; }
    float getBotSkill() override { return 0.0f; }
    float getSAIUpdateFrequency() override { return saiUpdateFrequency; }
    bool isRespawnAllowed(int) override { return false; }
    void setBotsHaveSpawnedSide1(bool) override {}
    void setBotsHaveSpawnedSide2(bool) override {}
    int getNVehiclesTypes() override { return 0; }
    const std::string& getVehicle(int) override { return m_none; }
    // Looking up a name answers -1 whatever the name, in line with the vehicle count of 0.
    int getVehicle(const std::string&) override { return -1; }
    int getNumberOfVehicleGroups() override { return 0; }
    int getVehicleGroup(int) override { return -1; }
    int getVehicleGroup(const std::string&) override { return -1; }
    const std::string& getVehicleGroupName(int) override { return m_none; }
    float* getStandardPersonality(int) override { return nullptr; }
    BotMoralAdmin* getStandardMoralAdmin(int) override { return nullptr; }
    bool hasActiveRenderer() override { return false; }
    bool reset() override { return true; }
    const float* getArmourClassValues() override { return nullptr; }
    float getArmourClassValue(int) override { return 0.0f; }

    // A FireObject copies this many floats from the array it is given, so an array passed to one
    // needs at least this many entries.
    int battleStrengths = 3;
    int sides = 2;
    int strategicStrengths = 0;
    float saiUpdateFrequency = 0.0f;
    float mapSizeX = 0.0f, mapSizeZ = 0.0f;

private:
    // The vehicle name getters return references, so the empty string has to live as long as the
    // settings.
    std::string m_none;
};

// An AI object whose place, side and handles the test sets.
class FakeAIObject : public AIObject {
public:
    // References are not counted and release never deletes, so the test owns the fake and can keep
    // it on the stack.
    int addRef() override { return 1; }
    int release() override { return 1; }
    IBase* queryInterface(unsigned int) const override { return nullptr; }
    void setObject(vorn::mox2::world::IObject*) override {}
    vorn::mox2::world::IObject* getObject() const override { return world; }
    void init() override {}
    const Vec3& getPosition() override { return position; }
    const Mat4& getTransformation() override { return transformation; }
    int getSide() override { return side; }
    // A side without an entry answers 0 and not -1, and the lookup adds that entry to the map. Set
    // the handle first where the difference matters.
    int getInformation(int s) override { return handles[s]; }
    bool isPrimary() const override { return primary; }
    // Nothing is created; a test that needs a record makes it itself and writes its handle into
    // handles.
    int createInformation(int) override { return -1; }
    int createInformation(double, int) override { return -1; }
    int deleteInformation(int) override { return -1; }
    void deleteAllInformation() override {}
    // Does not search handles: the answer is -1 even for a record the test has entered there.
    int getHandle(const Information*) const override { return -1; }
    // The slot's plug-in as the test sets it (not owned); none by default.
    AIObjectPlugIn* getPlugIn(AIObjectFlags slot) override
    {
        // A slot outside the range answers null like an empty one, so the array is not read past
        // its ends.
        return slot >= 0 && slot < AIONumberOfPlugIns ? plugIns[slot] : nullptr;
    }
    // Both setters ignore the plug-in and do not take ownership of it. Tests write to plugIns
    // directly, and whoever made the plug-in has to delete it.
    void setPlugIn(AIObjectFlags, AIObjectPlugIn*) override {}
    void addPlugIn(AIObjectPlugIn*) override {}
    // Written straight into the fake, counted, with the side it came for.
    bool setTransformation(const Mat4& m, int s) override
    {
        transformation = m;
        // Keeps position in step with row 3 of the matrix. The other way round nothing is linked:
        // a test that writes position has to set the matrix too if the code under test reads it.
        position = m.getRow(3);
        ++transformationsSet;
        transformationSide = s;
        return true;
    }
    void releaseObjectFromSpawner() override { ++releases; }
    // Any value from 0 up is used as it stands; a negative one falls through to the base class.
    int getSoldierPose() override { return soldierPose >= 0 ? soldierPose : AIObject::getSoldierPose(); }

    Vec3 position;
    Mat4 transformation;
    int transformationsSet = 0;
    int transformationSide = -1;
    int releases = 0;
    int soldierPose = -1; // the object's own answer unless set
    int side = 1;
    bool primary = true;
    std::map<int, int> handles;
    vorn::mox2::world::IObject* world = nullptr;
    // The empty braces null all slots, which getPlugIn relies on for its default answer.
    AIObjectPlugIn* plugIns[AIONumberOfPlugIns] = {};
};

// A view that counts its refreshes and notes their times.
class CountingView : public test::PhysicalViewStub {
public:
    // Several views may share one log, which then shows the order between them. The log has to
    // outlive the views; a null one switches the notes off.
    CountingView(int type, std::vector<std::pair<int, float>>* log, float radius = 0.0f)
        : m_type(type), m_log(log), m_radius(radius)
    {
    }
    int getType() override { return m_type; }
    // Refreshes without a time leave no entry, so a log counts the timed calls alone.
    void setTime() override {}
    void setTime(float time) override
    {
        if (m_log)
            m_log->emplace_back(m_type, time);
    }
    // Both radius questions get the one value from the constructor, 0 unless given.
    float getRadius() override { return m_radius; }
    float getSmallestRadius() const override { return m_radius; }

private:
    int m_type;
    std::vector<std::pair<int, float>>* m_log;
    float m_radius;
};

// The process's record pool while the test runs; the pool it stands in for
// (the program's, or an outer scope's) comes back after it.
class PoolScope {
public:
    // m_outer is declared before m_own, so the current pool is saved before the new manager is
    // made. Nested scopes thus each return to the pool they found.
    PoolScope() : m_outer(informationManager), m_own(new InformationManager()) { informationManager = m_own; }
    ~PoolScope()
    {
        // The outer pointer is put back after the delete, so it stands at the end whatever the
        // manager's destructor does to the global one.
        delete m_own;
        informationManager = m_outer;
    }
    // A copy would delete the same manager a second time and put the outer pool back too early.
    PoolScope(const PoolScope&) = delete;
    PoolScope& operator=(const PoolScope&) = delete;
    // The reference is good for the life of the scope; handles taken from this pool mean nothing
    // after it.
    InformationPool& pool() { return *m_own->m_pool; }

private:
    InformationManager* m_outer;
    InformationManager* m_own;
};

// An environment of which only the grids are real.
class FakeEnvironment : public IAIEnvironment {
public:
    // One object serves all bots, so what is written for one bot is seen when another is asked
    // about.
    IncomingFire& getIncommingFire(Bot*) override { return m_fire; }
    // The searches leave the list as it came: one passed in empty stays empty, and one with
    // earlier entries keeps them.
    void getFriendlyUnits(Handles&, const Vec3&, Bot*) const override {}
    void getFriendlyObjects(Handles&, const Vec3&, Bot*) const override {}
    void getFixedWeapons(Handles&, const Vec3&, Bot*) const override {}
    void getCover(const Bot&, Handles&) const override {}
    void getHardware(Handles&, const Vec3&, Bot*) const override {}
    void getHardware(Handles&, const Vec3&, float, int, Information*) const override {}
    void getNearbyStrangeSounds(Handles&, const Vec3&, Bot*) const override {}
    void getEnemyObjects(Handles&, Bot*, float) const override {}
    void getRadioedObjects(Handles&, Bot*) const override {}
    void getSuppliesNRepairs(Handles&, Bot*) const override {}
    void getKnownObjects(Handles&, const Vec3&, float) const override {}
    float* getEnemyStrengths(Bot*) const override { return nullptr; }
    float* getEnemyTypes(Bot*) const override { return nullptr; }
    void update() override {}
    void getObjectsWithinRadius(Handles&, float, const Bot&, bool, IAIInformationGridPredicate*) const override {}
    void getObjectsWithinRadius(Handles&, const Vec3&, float, int, bool, IAIInformationGridPredicate*) const override
    {
    }
    void getObjectsWithinFrustum(Handles&, const vorn::mox2::Frustum&, int, bool,
                                 IAIInformationGridPredicate*) const override
    {
    }
    void getWorldFrustumObjects(std::vector<IAIObject*>&, const vorn::mox2::Frustum&,
                                AIObjectPredicate*) const override
    {
    }
    // Answers false for each line without looking at the objects passed in, as does the indirect
    // line of fire.
    bool collideLineWithWorld(const Vec3&, const Vec3&, const std::vector<IAIObject*>&, bool, float, bool, bool, int,
                              bool, bool) override
    {
        return false;
    }
    bool hasIndirectLineOfFire(Weapon*, const Vec3&, const Vec3&, const std::vector<IAIObject*>&, int) override
    {
        return false;
    }
    // The output vectors are not written, so the caller goes on with whatever it put in them. The
    // same holds for the two soldier variants below, which also answer false.
    void pickRandomSensePosition(Vec3&, Vec3&, Vec3, IAIObject*) override {}
    bool pickSoldierRandomSensePosition(Vec3&, Vec3&, IAIObject*, unsigned&) override { return false; }
    bool getSoldierSensePosition(Vec3&, Vec3&, IAIObject*, unsigned) override { return false; }
    float getTemperature(Bot*) override { return 0.0f; }
    float getTemperature(int, int) override { return 0.0f; }
    float getSecurity(Bot*) override { return 1.0f; }
    float getSecurity(int, int) override { return 1.0f; }
    float getControl(Bot*) override { return 0.0f; }
    float getControl(int, int) override { return 0.0f; }
    float getFriendlyBattleStr(Bot*) override { return 0.0f; }
    float getFriendlyBattleStr(int, int) override { return 0.0f; }
    float getHostileBattleStr(Bot*) override { return 0.0f; }
    float getHostileBattleStr(int, int) override { return 0.0f; }
    int getTickets(int) override { return 0; }
    int getNumberOfControlPoints(int) override { return 0; }
    // Leaves position and radius unwritten; with no control points reported, a caller that loops
    // over their number does not get here.
    void getControlPointInfo(int, Vec3&, float&) override {}
    float getHeight(float, float) const override { return 0.0f; }
    float getAltitude(const Vec3&) const override { return 0.0f; }
    int getMaterial(float, float) const override { return 0; }
    void getNormal(float, float, Vec3&) const override {}
    float getHeightAndNormal(float, float, Vec3&) const override { return 0.0f; }
    float getSlope(float, float) const override { return 0.0f; }
    float getWaterLevel(float, float) const override { return 0.0f; }
    // False comes with height, normal and the last output left as they were, so they are not to be
    // read after it.
    bool getPathfindingHeightAndNormal(Bot*, float, float, float&, Vec3&, float&) override { return false; }
    // The same list for each side, empty at first; an entry added through the reference shows up
    // for the other sides too.
    std::list<int>& getSpawnPointList(int) override { return m_spawns; }
    const Vec3& getSpawnPointPosition(int) const override { return m_origin; }
    bool isEligibleSpawnpoint(int, int) const override { return false; }
    bool isEnterOnSpawnSpawnpoint(int) const override { return false; }
    int getEnterOnSpawnSpawnpointObject(int, int) override { return -1; }
    int getOwnerOfControlPoint(int) override { return 0; }
    void teleportBot(AIPlayer*) override {}
    int findControlPoint(const Vec2&, const Vec2&) override { return -1; }
    // Both overloads go through grid(), so const and non-const callers get the same grid.
    IAIInformationGrid* getInformationGrid(int side, bool unit) override { return grid(side, unit); }
    IAIInformationGrid* getInformationGrid(int side, bool unit) const override { return grid(side, unit); }
    float getGravity() override { return -9.81f; }
    void giveDamage(Information*, Bot*, float) override {}
    void playEffect(Vec3, int, int) const override {}
    vorn::mox2::geom::IGeometry* getFirstGeometry(vorn::mox2::world::IObject*) override { return nullptr; }
    void getObjectsWithinRectangle(Handles&, const Vec2&, const Vec2&, int, bool,
                                   IAIInformationGridPredicate*) const override
    {
    }

    // Grids by side: [side][0] the other grid, [side][1] the unit grid.
    IAIInformationGrid* grids[3][2] = {};

private:
    // The flag serves as the second index: false gives 0, the other grid, and true gives 1, the
    // unit grid. A side out of range and a grid the test has not set both answer null.
    IAIInformationGrid* grid(int side, bool unit) const { return side >= 0 && side < 3 ? grids[side][unit] : nullptr; }

    IncomingFire m_fire;
    std::list<int> m_spawns;
    Vec3 m_origin;
};

// Real grids for sides 0 to 2, each cells x cells over the box from min to
// max, handed to the environment: (side, 0) the other grid, (side, 1) the
// unit grid.
class SideGrids {
public:
    SideGrids(FakeEnvironment& environment, int cells, const Vec2& min, const Vec2& max)
    {
        for (int side = 0; side < 3; ++side)
            for (int unit = 0; unit < 2; ++unit) {
                m_grids[side][unit] = std::make_unique<AIInformationGrid>(side, cells, cells, min, max);
                // The environment gets a plain pointer while this object keeps ownership. The
                // pointers are not cleared on destruction, so the SideGrids has to live as long as
                // the environment is asked for grids.
                environment.grids[side][unit] = m_grids[side][unit].get();
            }
    }
    // The indices are not checked: side has to be 0 to 2 and unit 0 or 1.
    AIInformationGrid& operator()(int side, int unit) { return *m_grids[side][unit]; }

private:
    std::unique_ptr<AIInformationGrid> m_grids[3][2];
};

// The running game while it lives: it notes exits, destroyed objects and
// players, respawns and damage, and tells a night level when asked to.
class RecordingGame : public vorn::mox2::RefCounted<gametest::NullGame, gametest::NullGameServer> {
public:
    // giveDamage fills this from a braced list, so the fields must keep the order of its
    // parameters. Swapping two ints, such as attackerId and attackerTeam, would still compile and
    // mix up the values.
    struct Damage {
        vorn::mox2::world::IObject* object;
        float damage;
        int attackerId, attackerTeam, weapon;
        Vec3 position;
        int material;
        bool kickBack, teamKill;
    };

    RecordingGame() { vorn::qz::game = this; }
    ~RecordingGame() override
    {
        // Clears the pointer if it still names this game, so a game set in the meantime is left in
        // place. The game from before is not brought back, unlike the pool in PoolScope.
        if (vorn::qz::game == this)
            vorn::qz::game = nullptr;
    }

    vorn::mox2::IBase* queryInterface(unsigned int iid) const override
    {
        auto* self = const_cast<RecordingGame*>(this);
        // The class reaches the game and the server through separate bases, so each id needs its
        // own cast to get the right address. A question for IBase goes through the IGame side,
        // which keeps the conversion unambiguous.
        if (iid == vorn::qz::IID_IGameServer)
            return static_cast<vorn::qz::IGameServer*>(self);
        return iid == vorn::mox2::IID_IBase || iid == vorn::qz::IID_IGame ? static_cast<vorn::qz::IGame*>(self)
                                                                          : nullptr;
    }
    bool exitVehicle(vorn::mox2::world::IPlayer* player, bool force) override
    {
        // Exits and destructions share the one list, so a test can check their order, for instance
        // "exit forced" before "destroy object". Respawns and damage have lists of their own and
        // leave no trace in it.
        calls.push_back(std::string("exit ") + (force ? "forced" : "plain"));
        exited = player;
        return true;
    }
    bool destroyObject(vorn::mox2::world::IObject* object) override
    {
        calls.push_back("destroy object");
        // Nothing is destroyed: the pointer is noted, the last one winning, and the object stays
        // with whoever owns it.
        destroyed = object;
        return true;
    }
    bool destroyPlayer(int playerId) override
    {
        calls.push_back("destroy player " + std::to_string(playerId));
        return true;
    }
    bool reSpawnPlayer(int playerId) override
    {
        respawned.push_back(playerId);
        return true;
    }
    bool giveDamage(vorn::mox2::world::IObject* object, float damage, int attackerId, int attackerTeam, int weapon,
                    Vec3 position, int material, bool kickBack, bool teamKill) override
    {
        damages.push_back({object, damage, attackerId, attackerTeam, weapon, position, material, kickBack, teamKill});
        // Reports success without changing the object's hit points, so the caller's side of the
        // exchange can be checked alone.
        return true;
    }
    bool getIsNightLevel() override { return night; }

    std::vector<std::string> calls;
    vorn::mox2::world::IPlayer* exited = nullptr;
    vorn::mox2::world::IObject* destroyed = nullptr;
    std::vector<int> respawned;
    std::vector<Damage> damages;
    bool night = false;
};

// An object manager that finds the one kit a test puts down.
class KitGrid : public vorn::mox2::world::ObjectManager {
public:
    vorn::mox2::world::IObject* getObjectFromGrid(unsigned int id) override
    {
        // A different id answers null even while a kit is set, so a test also proves that the
        // right id was asked for. The kit is not owned here.
        return kit && kit->m_id == id ? kit : nullptr;
    }
    vorn::mox2::world::IObject* kit = nullptr;
};

} // namespace knowledgetest
